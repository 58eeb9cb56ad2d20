// Repaint of the character screen through X11Device (XPutImage per dirty region) and through the
// point-by-point method (XDrawPoint per pixel, the colour set only when it changes), for all
// 2560 cells and for a menu-sized region of 40 x 12 cells. Needs an X display:
// bench/screen_repaint.sh starts Xvfb and runs it. The counter "ratio" tells how many times
// faster the image transfer is; the goal for the full repaint is at least 20.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "screen/device.h"
#include "screen/pcrt.h"
#include "screen/x11device.h"

namespace {

using namespace tov::pcrt;

// A screen full of text in changing colours.
void fill_screen() {
  PSTARTX();
  SCRMEMORYADDR();
  WINDOW(1, 1, 80, 32);
  for (int row = 1; row <= 32; ++row) {
    TEXTCOLOR(static_cast<std::uint8_t>(row % 8));
    TEXTBACKGROUND(static_cast<std::uint8_t>((row + 3) % 16));
    POTOXY(1, row);
    std::string line;
    for (int c = 0; c < 80; ++c) line += static_cast<char>(0x80 + (row * 80 + c) % 96);
    PRITE(line);
  }
}

void ScreenRepaint(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (bench/screen_repaint.sh starts one)");
    return;
  }
  static const bool filled = (fill_screen(), true);
  (void)filled;
  const CellRect rect = state.range(0) == 1 ? CellRect{0, 0, 79, 31} : CellRect{20, 8, 59, 19};
  ScreenDevice& d = device();
  // One unmeasured pass of each first: the server's first drawing into a fresh window (and
  // the first use of the shared segment) costs milliseconds that no later repaint pays.
  d.paint(PIXEL_IMAGE(), ACTIVE_PALETTE(), {rect});
  sync_display(d);
  paint_point_by_point(d, PIXEL_IMAGE(), ACTIVE_PALETTE(), rect);
  sync_display(d);
  using clock = std::chrono::steady_clock;
  double image_s = 0, points_s = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    d.paint(PIXEL_IMAGE(), ACTIVE_PALETTE(), {rect});
    sync_display(d);
    const auto t1 = clock::now();
    paint_point_by_point(d, PIXEL_IMAGE(), ACTIVE_PALETTE(), rect);
    sync_display(d);
    const auto t2 = clock::now();
    image_s += std::chrono::duration<double>(t1 - t0).count();
    points_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["putimage_ms"] = image_s / n * 1e3;
  state.counters["points_ms"] = points_s / n * 1e3;
  state.counters["ratio"] = image_s > 0 ? points_s / image_s : 0;
}
BENCHMARK(ScreenRepaint)->ArgName("full")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ScreenRepaint)->ArgName("menu")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
