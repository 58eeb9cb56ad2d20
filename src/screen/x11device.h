// The real screen device: one X11 window of 640 x 512 pixels. Declared without X types; the one
// source that includes the X headers is x11device.cpp.
#pragma once

#include <memory>
#include <string>

#include "screen/device.h"

namespace tov::pcrt {

// The window title.
extern const char* const WINDOW_TITLE;

std::unique_ptr<ScreenDevice> make_x11_device();

// For the benchmark and the X11 tests: the repaint of the whole screen point by point, one
// XDrawPoint per pixel with the colour set only when it changes, as the original repaint does.
// The device must be the X11 one and open.
void paint_point_by_point(ScreenDevice& x11, const std::uint8_t* image, int palette,
                          const CellRect& rect);
// Waits until the X server has handled every request sent so far.
void sync_display(ScreenDevice& x11);
// The X window id (for xdotool and xwd), 0 before the window is open.
unsigned long window_id(ScreenDevice& x11);

// An X key symbol by its name, as the X library knows it; 0 when unknown.
std::uint32_t x_keysym_from_name(const std::string& name);

}  // namespace tov::pcrt
