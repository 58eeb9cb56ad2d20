/*
 * Feeds scripted input to the screen layer from a queue of steps and works out the key strokes
 * that type a given character. The push methods append steps; begin_poll works from the front and
 * loads at most one batch, which next_event hands out event by event. Text is queued as one action
 * per character, so a character is planned only at its turn, by trying keys on copies of the live
 * keyboard state, and its strokes go in ahead of the steps still waiting.
 */
#include "screen/headless.h"

#include <algorithm>
#include <utility>

#include "screen/keys.h"
#include "screen/pcrt.h"
#include "screen/x11device.h"

namespace tov::pcrt {

namespace {

constexpr std::uint32_t XK_Shift_L = 0xFFE1;
constexpr std::uint32_t XK_F11 = 0xFFC8;
constexpr std::uint32_t XK_F12 = 0xFFC9;

RawEvent key_event(RawEvent::Kind kind, std::uint32_t keysym) {
  RawEvent e;
  e.kind = kind;
  e.keysym = keysym;
  return e;
}

RawEvent pointer_event(RawEvent::Kind kind, int col, int row) {
  RawEvent e;
  e.kind = kind;
  // Aims at the middle of the cell: column 1 gives x 4 and column 80 gives x 636.
  e.x = (col - 1) * CELL_W + CELL_W / 2;
  e.y = (row - 1) * CELL_H + CELL_H / 2;
  return e;
}

// The strokes that type character c from the keyboard state s, or nothing when no key of the
// current typing mode gives it. Each stroke is the key and whether Shift is held.
struct Stroke {
  std::uint32_t keysym;
  bool shift;
};
bool find_stroke(const KeyboardState& s, std::uint8_t c, Stroke& out) {
  // The whole range is tried without Shift first, so a plain stroke wins: in Latin mode with Caps
  // Lock on, 'A' is found as the unshifted 'a' key.
  for (int shift = 0; shift < 2; ++shift) {
    for (std::uint32_t sym = 0x21; sym < 0x7F; ++sym) {
      // The trial press acts on a copy, so the live state is unchanged; emptying the slot keeps a
      // key still pending there from passing for the result.
      KeyboardState t = s;
      t.FRK = 0;
      t.AltPressed = t.CtrlPressed = 0;
      t.ShiftPressed = shift;
      PressKeyProcedure(t, sym);
      if (t.FRK == c) {
        out = {sym, shift != 0};
        return true;
      }
    }
  }
  return false;
}

// Plans the key strokes for one character, from the program's keyboard state at this moment.
std::vector<std::vector<RawEvent>> plan_character(std::uint8_t c) {
  std::vector<std::vector<RawEvent>> batches;
  auto stroke = [&](std::uint32_t sym) {
    batches.push_back({key_event(RawEvent::KeyDown, sym)});
    batches.push_back({key_event(RawEvent::KeyUp, sym)});
  };
  if (c == ' ') {
    stroke(' ');
    return batches;
  }
  KeyboardState s = KEYBOARD();
  Stroke st{};
  bool found = find_stroke(s, c, st);
  if (!found) {
    // The F12 stroke is not undone afterwards, so the next character is planned from the mode this
    // one leaves behind.
    KeyboardState other = s;
    other.RUSMODE = !other.RUSMODE;
    if (find_stroke(other, c, st)) {
      stroke(XK_F12);
      found = true;
    }
  }
  if (found) {
    if (st.shift) batches.push_back({key_event(RawEvent::KeyDown, XK_Shift_L)});
    stroke(st.keysym);
    if (st.shift) batches.push_back({key_event(RawEvent::KeyUp, XK_Shift_L)});
    return batches;
  }
  // The system's own letters and signs come from the F11 sequence.
  KeyboardState t = s;
  // Steps the copy through the sequence until c turns up, so n counts from the current F11N. From
  // F11N 0, code 242 takes five presses: one batch of ten events.
  for (int n = 1; n <= 12; ++n) {
    t.FRK = 0;
    PressKeyProcedure(t, XK_F11);
    if (t.FRK == c) {
      // All presses in one poll: only the last one stays in the key slot.
      std::vector<RawEvent> presses;
      for (int i = 0; i < n; ++i) {
        presses.push_back(key_event(RawEvent::KeyDown, XK_F11));
        presses.push_back(key_event(RawEvent::KeyUp, XK_F11));
      }
      batches.push_back(presses);
      return batches;
    }
  }
  return batches;  // no key types it: nothing is typed
}

}  // namespace

bool HeadlessDevice::open() {
  open_ = true;
  return true;
}

void HeadlessDevice::paint(const std::uint8_t*, int, const std::vector<CellRect>& rects) {
  ++paint_calls_;
  last_rects_ = rects;
}

void HeadlessDevice::begin_poll() {
  delivering_.clear();
  while (!steps_.empty()) {
    Step& st = steps_.front();
    if (st.kind == Step::Wait) {
      // The wait starts when a poll first reaches it, not when it was queued: 50 ms first met at
      // clock 200 ends on the first poll at 250 or later.
      if (!waiting_) {
        waiting_ = true;
        wait_until_ = clock_ms_ + st.wait_ms;
      }
      if (clock_ms_ < wait_until_) return;
      waiting_ = false;
      steps_.pop_front();
      continue;
    }
    if (st.kind == Step::Act) {
      // The step leaves the queue before its action runs, because the action may put new steps at
      // the front and a later pop would remove one of those.
      Action a = std::move(st.action);
      steps_.pop_front();
      a(*this);
      continue;
    }
    delivering_ = std::move(st.events);
    steps_.pop_front();
    std::reverse(delivering_.begin(), delivering_.end());  // taken from the back
    return;
  }
  if (end_when_empty_) {
    // Cleared before the call, so the loss is reported once even if the handler returns and
    // polling goes on.
    end_when_empty_ = false;
    DISPLAY_LOST();
  }
}

bool HeadlessDevice::next_event(RawEvent& event) {
  if (delivering_.empty()) return false;
  event = delivering_.back();
  delivering_.pop_back();
  return true;
}

void HeadlessDevice::push(const RawEvent& event) { push_batch({event}); }

void HeadlessDevice::push_batch(const std::vector<RawEvent>& events) {
  Step st{Step::Events, events, 0, {}};
  steps_.push_back(std::move(st));
}

void HeadlessDevice::push_wait(std::uint32_t ms) {
  Step st{Step::Wait, {}, ms, {}};
  steps_.push_back(std::move(st));
}

void HeadlessDevice::push_action(Action action) {
  Step st{Step::Act, {}, 0, std::move(action)};
  steps_.push_back(std::move(st));
}

void HeadlessDevice::push_key(std::uint32_t keysym) {
  push(key_event(RawEvent::KeyDown, keysym));
  push(key_event(RawEvent::KeyUp, keysym));
}

void HeadlessDevice::push_key_with(std::uint32_t modifier, std::uint32_t keysym) {
  push(key_event(RawEvent::KeyDown, modifier));
  push_key(keysym);
  push(key_event(RawEvent::KeyUp, modifier));
}

void HeadlessDevice::push_click(int col, int row) {
  push(pointer_event(RawEvent::ButtonDown, col, row));
  push(pointer_event(RawEvent::ButtonUp, col, row));
}

void HeadlessDevice::push_move(int col, int row) { push(pointer_event(RawEvent::PointerMove, col, row)); }

void HeadlessDevice::push_text(const std::string& cp866) {
  for (char ch : cp866) {
    const auto c = static_cast<std::uint8_t>(ch);
    push_action([c](HeadlessDevice& d) { d.push_front_events(plan_character(c)); });
  }
}

void HeadlessDevice::push_front_events(const std::vector<std::vector<RawEvent>>& batches) {
  // Going backwards leaves the first batch at the very front, so the batches play in their given
  // order.
  for (auto it = batches.rbegin(); it != batches.rend(); ++it) {
    Step st{Step::Events, *it, 0, {}};
    steps_.push_front(std::move(st));
  }
}

std::uint32_t keysym_by_name(const std::string& name) {
  if (name.size() == 1) return static_cast<unsigned char>(name[0]);
  return x_keysym_from_name(name);
}

}  // namespace tov::pcrt
