// The device beneath the character screen: it opens a window, paints cell rectangles from the
// pixel image, delivers raw input events and keeps the clock. Everything above it (screen memory,
// fonts, key translation) is the same code for every device.
#pragma once

#include <cstdint>
#include <vector>

namespace tov::pcrt {

// One raw input event. Keys carry the key's unshifted symbol (an X key symbol number); pointer
// events carry window pixel coordinates.
struct RawEvent {
  enum Kind : std::uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp, PointerMove, Exposed, Destroyed };
  Kind kind = KeyDown;
  std::uint32_t keysym = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A rectangle of cells, 0-based, inclusive.
struct CellRect {
  int col1, row1, col2, row2;
};

class ScreenDevice {
 public:
  virtual ~ScreenDevice() = default;
  // Opens the window; false when there is no display.
  virtual bool open() = 0;
  // Paints the given cell rectangles of the pixel image (pixel values as the screen keeps them:
  // 0..15 a colour of the palette, 20..235 a cube colour) and flushes.
  virtual void paint(const std::uint8_t* image, int palette, const std::vector<CellRect>& rects) = 0;
  // Takes the next queued input event without waiting; false when there is none.
  virtual bool next_event(RawEvent& event) = 0;
  // The device's clock in milliseconds, and a sleep on it.
  virtual std::uint64_t now_ms() = 0;
  // The same clock in nanoseconds, for profiles.
  virtual std::uint64_t now_ns() { return now_ms() * 1000000ULL; }
  virtual void sleep_ms(std::uint32_t ms) = 0;
  // Called at the start of each poll, before its 10 ms sleep.
  virtual void begin_poll() {}
};

// The colours: palette p colour i (0..15) and cube colour i (0..215) as 0xRRGGBB.
std::uint32_t palette_rgb(int palette, int index);
std::uint32_t cube_rgb(int index);
// Of a pixel value of the image under the given palette (values 16..19 and 236..255 are black).
std::uint32_t pixel_value_rgb(int palette, std::uint8_t value);

}  // namespace tov::pcrt
