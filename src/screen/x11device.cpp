// The X11 window. The only source of the program that includes the X headers.
#include "screen/x11device.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "screen/pcrt.h"

namespace tov::pcrt {

namespace {

int on_x_error(Display*, XErrorEvent*) {
  DISPLAY_LOST();
  return 0;
}

int on_x_io_error(Display*) {
  DISPLAY_LOST();
  std::_Exit(0);  // the X library ends the process after this handler anyway
}

class X11Device : public ScreenDevice {
 public:
  ~X11Device() override {
    if (image_) {
      XDestroyImage(image_);  // frees the pixel buffer too
    }
    if (display_) {
      if (gc_) XFreeGC(display_, gc_);
      XCloseDisplay(display_);
    }
  }

  bool open() override {
    if (display_) return true;
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_io_error);
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, IMAGE_W, IMAGE_H, 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    XStoreName(display_, window_, WINDOW_TITLE);
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = IMAGE_W;
    hints.min_height = hints.max_height = IMAGE_H;
    XSetWMNormalHints(display_, window_, &hints);
    allocate_colours(screen);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    // Structure events too: without them the window's destruction would never be noticed.
    XSelectInput(display_, window_,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | ExposureMask | StructureNotifyMask);
    XMapWindow(display_, window_);
    make_image(screen);
    XFlush(display_);
    return true;
  }

  void paint(const std::uint8_t* image, int palette, const std::vector<CellRect>& rects) override {
    if (!display_) return;
    const unsigned long* pal = colours_ + palette * 16;
    for (const CellRect& r : rects) {
      const int x0 = r.col1 * CELL_W, x1 = (r.col2 + 1) * CELL_W;
      const int y0 = r.row1 * CELL_H, y1 = (r.row2 + 1) * CELL_H;
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src = image + y * IMAGE_W;
        if (fast32_) {
          auto* dst = reinterpret_cast<std::uint32_t*>(image_->data + y * image_->bytes_per_line);
          for (int x = x0; x < x1; ++x) dst[x] = static_cast<std::uint32_t>(pixel_of(pal, src[x]));
        } else {
          for (int x = x0; x < x1; ++x) XPutPixel(image_, x, y, pixel_of(pal, src[x]));
        }
      }
      XPutImage(display_, window_, gc_, image_, x0, y0, x0, y0, x1 - x0, y1 - y0);
    }
    XFlush(display_);
  }

  void paint_points(const std::uint8_t* image, int palette, const CellRect& r) {
    const unsigned long* pal = colours_ + palette * 16;
    bool have = false;
    unsigned long current = 0;
    for (int row = r.row1; row <= r.row2; ++row) {
      for (int col = r.col1; col <= r.col2; ++col) {
        for (int y = row * CELL_H; y < (row + 1) * CELL_H; ++y) {
          for (int x = col * CELL_W; x < (col + 1) * CELL_W; ++x) {
            const unsigned long p = pixel_of(pal, image[y * IMAGE_W + x]);
            if (!have || p != current) {
              XSetForeground(display_, gc_, p);
              current = p;
              have = true;
            }
            XDrawPoint(display_, window_, gc_, x, y);
          }
        }
      }
    }
    XFlush(display_);
  }

  bool next_event(RawEvent& e) override {
    if (!display_) return false;
    XEvent ev;
    const long mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                      PointerMotionMask | ExposureMask | StructureNotifyMask;
    while (XCheckWindowEvent(display_, window_, mask, &ev)) {
      switch (ev.type) {
        case KeyPress:
        case KeyRelease:
          e.kind = ev.type == KeyPress ? RawEvent::KeyDown : RawEvent::KeyUp;
          e.keysym = static_cast<std::uint32_t>(XLookupKeysym(&ev.xkey, 0));
          return true;
        case ButtonPress:
        case ButtonRelease:
          e.kind = ev.type == ButtonPress ? RawEvent::ButtonDown : RawEvent::ButtonUp;
          e.x = ev.xbutton.x;
          e.y = ev.xbutton.y;
          return true;
        case MotionNotify:
          e.kind = RawEvent::PointerMove;
          e.x = ev.xmotion.x;
          e.y = ev.xmotion.y;
          return true;
        case Expose:
          e.kind = RawEvent::Exposed;
          return true;
        case DestroyNotify:
          e.kind = RawEvent::Destroyed;
          return true;
        default:
          break;  // other structure events (map, configure) mean nothing here
      }
    }
    return false;
  }

  std::uint64_t now_ms() override {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
  }

  void sleep_ms(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  void sync() {
    if (display_) XSync(display_, False);
  }
  unsigned long id() const { return display_ ? window_ : 0; }

 private:
  static constexpr int CUBE = 216;

  unsigned long pixel_of(const unsigned long* pal, std::uint8_t v) const {
    if (v < 16) return pal[v];
    if (v >= CUBE_BASE && v < CUBE_BASE + CUBE) return cube_[v - CUBE_BASE];
    return colours_[0];
  }

  unsigned long allocate(Colormap map, std::uint32_t rgb) {
    char spec[8];
    static const char* HEX = "0123456789ABCDEF";
    spec[0] = '#';
    for (int i = 0; i < 6; ++i) spec[1 + i] = HEX[(rgb >> (20 - 4 * i)) & 15];
    spec[7] = 0;
    XColor c{};
    if (XParseColor(display_, map, spec, &c) && XAllocColor(display_, map, &c)) return c.pixel;
    return BlackPixel(display_, DefaultScreen(display_));
  }

  void allocate_colours(int screen) {
    const Colormap map = DefaultColormap(display_, screen);
    for (int p = 0; p < 3; ++p) {
      for (int i = 0; i < 16; ++i) colours_[p * 16 + i] = allocate(map, palette_rgb(p, i));
    }
    for (int i = 0; i < CUBE; ++i) cube_[i] = allocate(map, cube_rgb(i));
  }

  void make_image(int screen) {
    Visual* visual = DefaultVisual(display_, screen);
    const int depth = DefaultDepth(display_, screen);
    image_ = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                          IMAGE_W, IMAGE_H, 32, 0);
    image_->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image_->bytes_per_line) * IMAGE_H, 1));
    const bool host_lsb = [] {
      const std::uint16_t one = 1;
      std::uint8_t first;
      std::memcpy(&first, &one, 1);
      return first == 1;
    }();
    fast32_ = image_->bits_per_pixel == 32 && (image_->byte_order == LSBFirst) == host_lsb;
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  bool fast32_ = false;
  unsigned long colours_[48] = {};
  unsigned long cube_[CUBE] = {};
};

}  // namespace

std::unique_ptr<ScreenDevice> make_x11_device() { return std::make_unique<X11Device>(); }

void paint_point_by_point(ScreenDevice& x11, const std::uint8_t* image, int palette, const CellRect& rect) {
  if (auto* d = dynamic_cast<X11Device*>(&x11)) d->paint_points(image, palette, rect);
}

void sync_display(ScreenDevice& x11) {
  if (auto* d = dynamic_cast<X11Device*>(&x11)) d->sync();
}

unsigned long window_id(ScreenDevice& x11) {
  auto* d = dynamic_cast<X11Device*>(&x11);
  return d ? d->id() : 0;
}

std::uint32_t x_keysym_from_name(const std::string& name) {
  const KeySym k = XStringToKeysym(name.c_str());
  return k == NoSymbol ? 0 : static_cast<std::uint32_t>(k);
}

}  // namespace tov::pcrt
