// The X11 window. The only source of the program that includes the X headers.
#include "screen/x11device.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "screen/pcrt.h"

namespace tov::pcrt {

namespace {

// Outside the attach test in make_shared_image, any protocol error counts as a lost display. With
// EEE as the handler the run normally ends inside this call; it returns when EEE is already in
// progress, and the program then carries on.
int on_x_error(Display*, XErrorEvent*) {
  DISPLAY_LOST();
  return 0;
}

// Called when the connection itself breaks. If DISPLAY_LOST returns, _Exit ends the process
// without running static destructors, so none of them can use the dead connection.
int on_x_io_error(Display*) {
  DISPLAY_LOST();
  std::_Exit(0);  // the X library ends the process after this handler anyway
}

// The shared-memory image transfer of the MIT-SHM extension, when the server offers it. The
// extension's library is loaded at run time, so the program also runs where it is missing;
// without it every repaint goes through XPutImage.
struct Shm {
  using QueryFn = Bool (*)(Display*);
  using CreateFn = XImage* (*)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned, unsigned);
  using AttachFn = Bool (*)(Display*, XShmSegmentInfo*);
  using DetachFn = Bool (*)(Display*, XShmSegmentInfo*);
  using PutFn = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
  QueryFn query = nullptr;
  CreateFn create = nullptr;
  AttachFn attach = nullptr;
  DetachFn detach = nullptr;
  PutFn put = nullptr;

  // True only when all five functions were found; otherwise the device uses XPutImage. The library
  // stays loaded because the pointers are called for as long as the device lives.
  bool load() {
    void* lib = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    query = reinterpret_cast<QueryFn>(dlsym(lib, "XShmQueryExtension"));
    create = reinterpret_cast<CreateFn>(dlsym(lib, "XShmCreateImage"));
    attach = reinterpret_cast<AttachFn>(dlsym(lib, "XShmAttach"));
    detach = reinterpret_cast<DetachFn>(dlsym(lib, "XShmDetach"));
    put = reinterpret_cast<PutFn>(dlsym(lib, "XShmPutImage"));
    return query && create && attach && detach && put;
  }
};

// A global, because an Xlib error handler receives no pointer to the caller's own data.
bool attach_failed = false;
int note_attach_failure(Display*, XErrorEvent*) {
  attach_failed = true;
  return 0;
}

// Window, colours and image are created together by open; until it succeeds, paint and next_event
// do nothing. Painting converts the caller's one-byte pixels into image_ in the server's pixel
// format and sends the changed rectangles, through shared memory where that works and over the
// connection otherwise.
class X11Device : public ScreenDevice {
 public:
  ~X11Device() override {
    if (shared_) {
      // The server is told to let go before the memory is unmapped. Destroying a shared image does
      // not free its pixels, so the segment is detached separately.
      shm_.detach(display_, &segment_);
      XDestroyImage(image_);
      shmdt(segment_.shmaddr);
    } else if (image_) {
      XDestroyImage(image_);  // frees the pixel buffer too
    }
    if (display_) {
      if (gc_) XFreeGC(display_, gc_);
      XCloseDisplay(display_);
    }
  }

  bool open() override {
    if (display_) return true;
    // Both handlers apply to the whole process and are set before connecting, so errors during the
    // set-up below reach them too.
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
    // Equal minimum and maximum sizes ask the window manager to keep the window at the size of the
    // image.
    hints.min_width = hints.max_width = IMAGE_W;
    hints.min_height = hints.max_height = IMAGE_H;
    XSetWMNormalHints(display_, window_, &hints);
    allocate_colours(screen);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    // Structure events too: without them the window's destruction would never be noticed.
    XSelectInput(display_, window_,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | ExposureMask | StructureNotifyMask);
    // Mapped after the events are selected; the other way round, the first Expose could be missed
    // and the window stay blank.
    XMapWindow(display_, window_);
    make_image(screen);
    XFlush(display_);
    return true;
  }

  void paint(const std::uint8_t* image, int palette, const std::vector<CellRect>& rects) override {
    if (!display_) return;
    unsigned long lut[256];
    std::uint32_t lut32[256];
    // The palette number must be 0 to 2: each palette takes 16 entries, so palette 2 starts at
    // entry 32.
    const unsigned long* pal = colours_ + palette * 16;
    for (int v = 0; v < 256; ++v) {
      lut[v] = pixel_of(pal, static_cast<std::uint8_t>(v));
      lut32[v] = static_cast<std::uint32_t>(lut[v]);
    }
    for (const CellRect& r : rects) {
      // col2 and row2 are inclusive, hence the + 1: with cells 8 pixels wide, columns 2 to 3 cover
      // x from 16 up to but not including 32.
      const int x0 = r.col1 * CELL_W, x1 = (r.col2 + 1) * CELL_W;
      const int y0 = r.row1 * CELL_H, y1 = (r.row2 + 1) * CELL_H;
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src = image + y * IMAGE_W;
        if (fast32_) {
          auto* dst = reinterpret_cast<std::uint32_t*>(image_->data + y * image_->bytes_per_line);
          convert_row(src, dst, x0, x1, lut32);
        } else {
          // XPutPixel copes with any depth and byte order, at the price of a call per pixel.
          for (int x = x0; x < x1; ++x) XPutPixel(image_, x, y, lut[src[x]]);
        }
      }
      const auto w = static_cast<unsigned>(x1 - x0), h = static_cast<unsigned>(y1 - y0);
      if (shared_) {
        // The final False asks for no completion event; the XSync after the loop does the waiting
        // instead.
        shm_.put(display_, window_, gc_, image_, x0, y0, x0, y0, w, h, False);
      } else {
        XPutImage(display_, window_, gc_, image_, x0, y0, x0, y0, w, h);
      }
    }
    if (shared_) {
      XSync(display_, False);  // the server has read the segment before it is written again
    } else {
      XFlush(display_);
    }
  }

  // One pixel row of cells x0..x1 (multiples of the cell width, 8 pixels): a cell's row is
  // read as one 8-byte word; a row of one colour (blank cells, backgrounds) is a plain fill.
  static void convert_row(const std::uint8_t* src, std::uint32_t* dst, int x0, int x1,
                          const std::uint32_t* lut) {
    static_assert(CELL_W == 8, "a cell row is one 8-byte word");
    for (int x = x0; x < x1; x += 8) {
      std::uint64_t v;
      // memcpy reads the word without any demand on the alignment of src.
      std::memcpy(&v, src + x, 8);
      // The multiplication repeats the low byte in all eight places: 0x07 becomes
      // 0x0707070707070707. Equality therefore means that all eight pixels have one value.
      if (v == (v & 0xFF) * 0x0101010101010101ull) {
        const std::uint32_t c = lut[v & 0xFF];
        for (int j = 0; j < 8; ++j) dst[x + j] = c;
        continue;
      }
      if constexpr (std::endian::native == std::endian::little) {
        // On a little-endian host the byte at the lowest address is the lowest in the word, so
        // pixel j sits at bit 8 * j.
        for (int j = 0; j < 8; ++j) dst[x + j] = lut[(v >> (8 * j)) & 0xFF];
      } else {
        for (int j = 0; j < 8; ++j) dst[x + j] = lut[src[x + j]];
      }
    }
  }

  // Draws the cells straight into the window with one request per pixel, bypassing image_ and
  // shared memory. Needs an opened window.
  void paint_points(const std::uint8_t* image, int palette, const CellRect& r) {
    const unsigned long* pal = colours_ + palette * 16;
    bool have = false;
    unsigned long current = 0;
    for (int row = r.row1; row <= r.row2; ++row) {
      for (int col = r.col1; col <= r.col2; ++col) {
        for (int y = row * CELL_H; y < (row + 1) * CELL_H; ++y) {
          for (int x = col * CELL_W; x < (col + 1) * CELL_W; ++x) {
            const unsigned long p = pixel_of(pal, image[y * IMAGE_W + x]);
            // The foreground is set only when the colour changes. have covers the first pixel,
            // because any value of current could be a real colour.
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

  // Does not block: returns false as soon as no event is waiting. Pixel positions are passed on as
  // they are and become cells in set_position.
  bool next_event(RawEvent& e) override {
    if (!display_) return false;
    XEvent ev;
    // Must match the mask selected in open; a selected event type missing here would pile up in
    // the queue unread.
    const long mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                      PointerMotionMask | ExposureMask | StructureNotifyMask;
    while (XCheckWindowEvent(display_, window_, mask, &ev)) {
      switch (ev.type) {
        case KeyPress:
        case KeyRelease:
          e.kind = ev.type == KeyPress ? RawEvent::KeyDown : RawEvent::KeyUp;
          // Index 0 takes the key's unshifted symbol, so Shift does not change what is reported.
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
          // The exposed area is not passed on; the event pump redraws the whole screen for it.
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

  std::uint64_t now_ms() override { return now_ns() / 1000000ULL; }
  std::uint64_t now_ns() override {
    using namespace std::chrono;
    // Time counts from the first call on a steady clock, so changes to the system time cannot make
    // it jump or run backwards.
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<std::uint64_t>(duration_cast<nanoseconds>(steady_clock::now() - start).count());
  }

  void sleep_ms(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  void sync() {
    if (display_) XSync(display_, False);
  }
  unsigned long id() const { return display_ ? window_ : 0; }

 private:
  static constexpr int CUBE = 216;

  // Values below 16 depend on the palette, the cube values do not. Anything else gets the first
  // colour of palette 0, which also keeps both array indexes in range.
  unsigned long pixel_of(const unsigned long* pal, std::uint8_t v) const {
    if (v < 16) return pal[v];
    if (v >= CUBE_BASE && v < CUBE_BASE + CUBE) return cube_[v - CUBE_BASE];
    return colours_[0];
  }

  unsigned long allocate(Colormap map, std::uint32_t rgb) {
    char colour_text[8];
    static const char* HEX = "0123456789ABCDEF";
    colour_text[0] = '#';
    // Writes six hex digits from the top down, shifting by 20, 16 and so on to 0: 0x1A2B3C becomes
    // #1A2B3C.
    for (int i = 0; i < 6; ++i) colour_text[1 + i] = HEX[(rgb >> (20 - 4 * i)) & 15];
    colour_text[7] = 0;
    XColor c{};
    if (XParseColor(display_, map, colour_text, &c) && XAllocColor(display_, map, &c)) return c.pixel;
    // A colour the server cannot supply is shown as black rather than stopping the program.
    return BlackPixel(display_, DefaultScreen(display_));
  }

  // All colours are requested once, at opening, so painting needs no round trips to the server for
  // them.
  void allocate_colours(int screen) {
    const Colormap map = DefaultColormap(display_, screen);
    for (int p = 0; p < 3; ++p) {
      for (int i = 0; i < 16; ++i) colours_[p * 16 + i] = allocate(map, palette_rgb(p, i));
    }
    for (int i = 0; i < CUBE; ++i) cube_[i] = allocate(map, cube_rgb(i));
  }

  void make_image(int screen) {
    Visual* visual = DefaultVisual(display_, screen);
    const auto depth = static_cast<unsigned>(DefaultDepth(display_, screen));
    if (!make_shared_image(visual, depth)) {
      // With 0 as the last argument Xlib works out bytes_per_line itself, so the buffer can be
      // sized only afterwards. It comes from calloc because XDestroyImage releases it with free.
      image_ = XCreateImage(display_, visual, depth, ZPixmap, 0, nullptr, IMAGE_W, IMAGE_H, 32, 0);
      image_->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image_->bytes_per_line) * IMAGE_H, 1));
    }
    const bool host_lsb = [] {
      const std::uint16_t one = 1;
      std::uint8_t first;
      std::memcpy(&first, &one, 1);
      return first == 1;
    }();
    // convert_row stores whole 32-bit words in host order, which is right only for 32-bit pixels
    // whose byte order equals the host's.
    fast32_ = image_->bits_per_pixel == 32 && (image_->byte_order == LSBFirst) == host_lsb;
  }

  // On every false return image_ is null and shared_ still false, so make_image can build the
  // ordinary image. Setting TOVRK_NO_SHM to any value, even an empty one, turns sharing off.
  bool make_shared_image(Visual* visual, unsigned depth) {
    if (std::getenv("TOVRK_NO_SHM") || !shm_.load() || !shm_.query(display_)) return false;
    image_ = shm_.create(display_, visual, depth, ZPixmap, nullptr, &segment_, IMAGE_W, IMAGE_H);
    if (!image_) return false;
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * IMAGE_H, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = True;
    // A server on another machine refuses the segment: find out now, with errors caught here
    // rather than ending the run.
    attach_failed = false;
    auto previous = XSetErrorHandler(note_attach_failure);
    const bool attached = segment_.shmaddr != reinterpret_cast<char*>(-1) && shm_.attach(display_, &segment_);
    // Errors arrive asynchronously: a refusal of the attach is certain to be noticed only after
    // this round trip, so the previous handler must not be restored earlier.
    XSync(display_, False);
    XSetErrorHandler(previous);
    shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides let go
    if (!attached || attach_failed) {
      if (segment_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment_.shmaddr);
      // The pixels lived in the segment, which is no longer mapped, so the image must not keep
      // pointing at them.
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    shared_ = true;
    return true;
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  Shm shm_;
  // The shared image keeps a pointer to this structure, so it has to live as long as image_.
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  bool fast32_ = false;
  // Three palettes of 16 server pixel values; colour i of palette p is at p * 16 + i.
  unsigned long colours_[48] = {};
  unsigned long cube_[CUBE] = {};
};

}  // namespace

std::unique_ptr<ScreenDevice> make_x11_device() { return std::make_unique<X11Device>(); }

// For a device that is not the X11 window the cast gives null and the call does nothing;
// sync_display behaves the same way, and window_id returns 0.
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
