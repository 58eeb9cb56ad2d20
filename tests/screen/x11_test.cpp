// The real X11 window under Xvfb: typed keys reach the program, and the window shows exactly
// the pixels the headless device draws for the same input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/exit.h"
#include "screen/echo.h"
#include "support/headless.h"
#include "support/workdir.h"

namespace tov::pcrt {
namespace {

using testing::run_command;

bool have(const char* tool) { return run_command(std::string("command -v ") + tool + " >/dev/null").status == 0; }

// An Xvfb server of its own on a free display, with the us,ru keyboard layout.
class Xvfb {
 public:
  explicit Xvfb(int depth) {
    // Xvfb picks a free display itself and writes its number to the pipe, so tests running
    // side by side never share a server.
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test, however it ends
      ::close(fds[0]);
      char screen[32], fd[16];
      std::snprintf(screen, sizeof screen, "800x600x%d", depth);
      std::snprintf(fd, sizeof fd, "%d", fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd, "-screen", "0", screen, "-noreset", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    for (int i = 0; i < 200 && !ready_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      ready_ = run("xdpyinfo >/dev/null 2>&1 || xdotool getmouselocation >/dev/null 2>&1").status == 0;
    }
    if (ready_) run("setxkbmap -layout us,ru");
  }
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  testing::CommandResult run(const std::string& cmd) const {
    return run_command("DISPLAY=" + display_ + " " + cmd);
  }
  bool ready() const { return ready_; }
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// One key stroke: the X key name for xdotool, the key symbol and the held modifier.
struct Stroke {
  const char* xdotool;
  std::uint32_t modifier;
  std::uint32_t keysym;
};
constexpr std::uint32_t Shift_L = 0xFFE1, Control_L = 0xFFE3, Alt_L = 0xFFE9;
const std::vector<Stroke> STROKES = {
    {"shift+k", Shift_L, 'k'}, {"a", 0, 'a'},      {"s", 0, 's'},          {"space", 0, ' '},
    {"2", 0, '2'},             {"0", 0, '0'},      {"comma", 0, ','},      {"F12", 0, 0xFFC9},
    {"shift+r", Shift_L, 'r'}, {"f", 0, 'f'},      {"c", 0, 'c'},          {"x", 0, 'x'},
    {"grave", 0, '`'},         {"bracketleft", 0, '['}, {"period", 0, '.'}, {"Return", 0, 0xFF0D},
    {"F1", 0, 0xFFBE},         {"F10", 0, 0xFFC7}, {"alt+1", Alt_L, '1'},  {"alt+0", Alt_L, '0'},
    {"alt+x", Alt_L, 'x'},     {"ctrl+y", Control_L, 'y'}, {"Up", 0, 0xFF52}, {"F11", 0, 0xFFC8},
};

// The window's pixels from an xwd dump, compared with the pixel image at the depth's precision.
struct Comparison {
  bool read = false;
  long mismatches = 0;
};
Comparison compare_xwd(const std::string& path) {
  Comparison c;
  std::ifstream f(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto be32 = [&](std::size_t at) {
    return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 | d[at + 3];
  };
  if (d.size() < 100) return c;
  const std::uint32_t header = be32(0), width = be32(16), height = be32(20), byte_order = be32(28),
                      bpp = be32(44), bpl = be32(48), masks[3] = {be32(56), be32(60), be32(64)},
                      ncolors = be32(76);
  if (width != 640 || height != 512 || (bpp != 32 && bpp != 16)) return c;
  const std::size_t data = header + ncolors * 12;
  if (d.size() < data + std::size_t(bpl) * height) return c;
  c.read = true;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = &d[data + y * bpl + x * (bpp / 8)];
      std::uint32_t v = 0;
      for (std::uint32_t b = 0; b < bpp / 8; ++b) {
        const std::uint32_t byte = p[b];
        v |= byte_order == 0 ? byte << (8 * b) : byte << (8 * (bpp / 8 - 1 - b));
      }
      const std::uint32_t want = PIXEL_RGB(PIXEL_IMAGE()[y * 640 + x]);
      for (int ch = 0; ch < 3; ++ch) {
        const std::uint32_t m = masks[ch];
        const int shift = __builtin_ctz(m);
        const int bits = __builtin_popcount(m);
        const std::uint32_t got = (v & m) >> shift;
        // The server scales each 8-bit channel to the visual's bits, rounding down.
        const std::uint32_t max = (1u << bits) - 1;
        const std::uint32_t expect = ((want >> (16 - 8 * ch)) & 0xFF) * max / 255;
        if (got != expect) {
          ++c.mismatches;
          break;
        }
      }
    }
  }
  return c;
}

// Runs the typing screen in a real window in a child process.
// Without shared memory the window is painted with plain XPutImage.
pid_t start_window(const Xvfb& x, bool qwer, bool no_shm = false) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::setenv("DISPLAY", x.display().c_str(), 1);
    if (no_shm) ::setenv("TOVRK_NO_SHM", "1", 1);
    RESET_SCREEN();
    USE_DEVICE(nullptr);
    SET_EEE_ADR();
    if (qwer) SET_QWER();
    ECHO_SCREEN();
  }
  return pid;
}

void check_typing_matches_headless(int depth, bool qwer, bool no_shm) {
  if (!have("Xvfb") || !have("xdotool") || !have("xwd")) GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
  Xvfb x(depth);
  ASSERT_TRUE(x.ready()) << "Xvfb did not start on " << x.display();
  const pid_t child = start_window(x, qwer, no_shm);
  const auto found = x.run("xdotool search --sync --name 'KVT:' | head -1");
  ASSERT_EQ(found.status, 0);
  const std::string wid = found.out.substr(0, found.out.find('\n'));
  ASSERT_FALSE(wid.empty());
  for (int i = 0; i < 20 && x.run("xdotool windowfocus --sync " + wid + " 2>/dev/null").status != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::string keys;
  for (const Stroke& s : STROKES) {
    keys += ' ';
    keys += s.xdotool;
  }
  // Slow enough that every key reaches a poll of its own even on a busy machine: the key slot
  // keeps only the last key of a poll.
  ASSERT_EQ(x.run("xdotool key --delay 150" + keys).status, 0);

  // The same strokes on the headless device.
  testing::HeadlessScreen h;
  if (qwer) SET_QWER();
  echo_open();
  for (const Stroke& s : STROKES) {
    if (s.modifier) h.device.push_key_with(s.modifier, s.keysym);
    else h.device.push_key(s.keysym);
  }
  while (!h.device.queue_empty()) echo_step();
  echo_step();
  PSHOWER();

  testing::WorkDir wd;
  Comparison c;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    x.run("xwd -id " + wid + " -silent > " + wd.file("shot.xwd"));
    c = compare_xwd(wd.file("shot.xwd"));
    if (c.read && c.mismatches == 0) break;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(c.read) << "no usable screenshot";
  EXPECT_EQ(c.mismatches, 0) << "pixels differ; headless row 1: " << testing::HeadlessScreen::row(1);
}

TEST(X11, TypingInTheWindowShowsTheHeadlessPixels) { check_typing_matches_headless(24, false, false); }

TEST(X11, SixteenBitScreenOtherRussianLayoutPlainImageTransfer) {
  check_typing_matches_headless(16, true, true);
}

TEST(X11, ALostDisplayEndsTheRunNormally) {
  if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
  Xvfb x(24);
  ASSERT_TRUE(x.ready());
  testing::WorkDir wd;  // the status record goes here
  const pid_t child = start_window(x, false);
  const auto found = x.run("xdotool search --sync --name 'KVT:' | head -1");
  const std::string wid = found.out.substr(0, found.out.find('\n'));
  ASSERT_FALSE(wid.empty());
  x.run("xdotool windowkill " + wid);
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(child, &status, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (i == 199) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the window's loss did not end the run";
    }
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(X11, NoDisplayEndsWithItsMessage) {
  EXPECT_EXIT(
      {
        ::setenv("DISPLAY", ":4093", 1);
        RESET_SCREEN();
        USE_DEVICE(nullptr);
        PSTARTX();
        std::exit(3);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace tov::pcrt
