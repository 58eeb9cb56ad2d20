// The headless screen device: no window, a virtual clock and a queue of scripted steps.
// Each poll of the keyboard (XCHECKER) first runs the actions at the head of the queue, then
// delivers at most one batch of raw events (usually one event), so that a key reaches whichever
// loop polls next, as a user's typing would. Sleeps advance the virtual clock at once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "screen/device.h"

namespace tov::pcrt {

class HeadlessDevice : public ScreenDevice {
 public:
  using Action = std::function<void(HeadlessDevice&)>;

  bool open() override;
  void paint(const std::uint8_t* image, int palette, const std::vector<CellRect>& rects) override;
  bool next_event(RawEvent& event) override;
  std::uint64_t now_ms() override { return clock_ms_; }
  void sleep_ms(std::uint32_t ms) override { clock_ms_ += ms; }
  void begin_poll() override;

  // Queue steps (all run in order, one poll consumes at most one event batch).
  void push(const RawEvent& event);                         // one event in a poll of its own
  void push_batch(const std::vector<RawEvent>& events);     // several events in one poll
  void push_wait(std::uint32_t ms);                         // polls deliver nothing for ms
  void push_action(Action action);                          // runs at the start of a poll
  // Helpers that queue whole key strokes: press and release in polls of their own.
  void push_key(std::uint32_t keysym);
  void push_key_with(std::uint32_t modifier_keysym, std::uint32_t keysym);
  void push_click(int col, int row);                        // 1-based cell; press, release
  void push_move(int col, int row);
  // Types CP866 text through the program's own layouts: when a character needs another typing
  // mode (Latin / Russian), the keys that switch it are pressed first. Planned at the moment it
  // is typed, from the keyboard state the program then has.
  void push_text(const std::string& cp866);
  // Puts events at the head of the queue (for actions that plan their keys late).
  void push_front_events(const std::vector<std::vector<RawEvent>>& batches);

  bool queue_empty() const { return steps_.empty(); }
  // When set, a poll that finds the queue empty reports the display as lost (the script's end
  // ends the program as a closed display would).
  void set_end_when_empty(bool on) { end_when_empty_ = on; }

  // What reached the "window".
  int paint_calls() const { return paint_calls_; }
  const std::vector<CellRect>& last_rects() const { return last_rects_; }
  bool is_open() const { return open_; }

 private:
  struct Step {
    enum Kind { Events, Wait, Act } kind;
    std::vector<RawEvent> events;
    std::uint32_t wait_ms = 0;
    Action action;
  };
  std::deque<Step> steps_;
  std::vector<RawEvent> delivering_;  // the batch of the current poll
  std::uint64_t clock_ms_ = 0;
  std::uint64_t wait_until_ = 0;
  bool waiting_ = false;
  bool open_ = false;
  bool end_when_empty_ = false;
  int paint_calls_ = 0;
  std::vector<CellRect> last_rects_;
};

// The X key symbols the program knows by name (BackSpace, F1, KP_Enter ...), also for keys that
// have no X display; 0 for an unknown name. Single characters name their own key.
std::uint32_t keysym_by_name(const std::string& name);

}  // namespace tov::pcrt
