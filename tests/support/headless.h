// A headless screen for one test: the screen opened on a HeadlessDevice with a virtual clock.
// Feed raw events or a script, run polls, read the screen memory, attributes and pixels.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "screen/headless.h"
#include "screen/pcrt.h"
#include "screen/script.h"

namespace tov::testing {

class HeadlessScreen {
 public:
  HeadlessScreen() {
    pcrt::USE_DEVICE(&device);
    pcrt::RESET_SCREEN();
    pcrt::mhz();
    pcrt::SET_JCUK();
    pcrt::PSTARTX();
    pcrt::SCRMEMORYADDR();
  }
  ~HeadlessScreen() {
    pcrt::RESET_SCREEN();
    pcrt::USE_DEVICE(nullptr);
  }
  HeadlessScreen(const HeadlessScreen&) = delete;
  HeadlessScreen& operator=(const HeadlessScreen&) = delete;

  // Queues a script (see screen/script.h); fails the test when it does not parse. Output of
  // <snap> and the like collects in output().
  void script(const std::string& text) {
    std::string error;
    if (!pcrt::queue_script(device, text, out_, error)) throw std::runtime_error(error);
  }
  std::string output() const { return out_.str(); }

  // Polls until the queue is empty (and n more polls).
  void poll_all(int more = 1) {
    while (!device.queue_empty()) pcrt::XCHECKER();
    for (int i = 0; i < more; ++i) pcrt::XCHECKER();
  }

  static std::vector<std::string> rows() { return pcrt::screen_text_rows(); }
  static std::string row(int r) { return pcrt::screen_text_rows()[r - 1]; }  // 1-based
  // The UTF-8 text of len cells from (col, row), 1-based.
  static std::string text(int col, int row, int len) {
    std::string bytes;
    for (int c = col; c < col + len; ++c) bytes += static_cast<char>(code(c, row));
    return cp866::to_utf8(bytes);
  }
  static std::uint8_t code(int col, int row) { return pcrt::SCREEN_MEMORY()[((row - 1) * 80 + col - 1) * 2]; }
  static std::uint8_t attr(int col, int row) { return pcrt::SCREEN_MEMORY()[((row - 1) * 80 + col - 1) * 2 + 1]; }
  static std::uint8_t pixel(int x, int y) { return pcrt::PIXEL_IMAGE()[y * 640 + x]; }

  pcrt::HeadlessDevice device;

 private:
  std::ostringstream out_;
};

}  // namespace tov::testing
