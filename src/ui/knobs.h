// The button bar at the top of the screen, the hot-points bar at the bottom and form keys:
// mouse targets drawn from character cells that turn clicks into key events.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/shortstring.h"

namespace tov::knobs {

struct KNOBTYPE {
  std::int32_t x = 0, xend = 0, y = 0;  // first and last column, top row
  std::uint8_t alt = 0;
  std::uint8_t key = 0;
};
extern std::array<KNOBTYPE, 16> KNOBARRAY;
extern std::int32_t LASTKNOB;

// One hot point: where it was last drawn, its label and what a click gives.
struct HOTPOINTTYPE {
  std::int16_t x = 0, xend = 0, y = 0;
  ShortString<60> label;
  std::array<std::uint8_t, 380> pattern{};  // regime 2: an operation used as a quick-entry pattern
  const void* account = nullptr;            // regime 3: the account the entry stands for
  std::uint8_t key = 0;
  std::uint8_t alt = 0;
};
struct HOTPOINTBLOCK {
  std::int16_t count = 0;
  std::array<HOTPOINTTYPE, 9> entries;  // [0..8] are entries 1..9
};
extern std::array<HOTPOINTBLOCK, 6> HPA;  // [1..5] the program regimes
extern bool HOTPOINTSPRESENT;

// Module start: the fixed hot points of every regime.
void START_UNIT();

void DRAWSPEEDBAR(std::int16_t pressed);
bool KNOBEVENT();
void KNOBHELP(std::int32_t x, std::int32_t y);
void ERASEALLKNOBS();

void DRAWHOTPOINTSBAR();
void DRAWHOTPOINT(std::int32_t& x, std::int32_t y, HOTPOINTTYPE& entry, bool raised);
bool HOTPOINTEVENT();
void HOTPOINTHELP(std::int32_t x, std::int32_t y);

void DRAWFORMKEY(std::int32_t x, std::int32_t y, std::string_view label, bool raised);

}  // namespace tov::knobs
