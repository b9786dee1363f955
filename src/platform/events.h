// The frame's input events and the live devices behind them: the keyboard (with the keys tapped
// since the last fetch), the window's focus, and the gamepads, plugged in before or during the
// game.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/frame_clock.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"

namespace vellicor {

struct InputEvent {
  enum class Type {
    quit,        // the window's close button
    key_down,    // a key went down (the platform's auto-repeats are not events)
    focus_lost,  // the window lost the keyboard focus
    pad_button,  // a gamepad button went down (any pad)
  };
  Type type = Type::quit;
  KeyCode key = 0;                      // key_down only
  PadButton button = PadButton::south;  // pad_button only

  static InputEvent quit() { return {Type::quit, 0, PadButton::south}; }
  static InputEvent key_down(KeyCode k) { return {Type::key_down, k, PadButton::south}; }
  static InputEvent focus_lost() { return {Type::focus_lost, 0, PadButton::south}; }
  static InputEvent pad_button(PadButton b) { return {Type::pad_button, 0, b}; }
};

namespace platform {

// Takes the platform's events once per frame and answers for the devices as of that moment. The
// keyboard source and the pad source of the live game; one per program, made after init().
class EventPump final : public KeyboardSource, public PadSource, public InputWaiter {
 public:
  // Starts SDL's game controller support; pads plugged in already are opened by the first
  // fetch. Without it (no joystick support) the keyboard alone plays.
  EventPump();
  ~EventPump() override;
  EventPump(const EventPump&) = delete;
  EventPump& operator=(const EventPump&) = delete;

  // All pending events, in arrival order, emptying the queue: quit requests, key-downs (repeats
  // dropped, and the presses KeyGate keeps from the game: the window's chords, keys held through
  // a focus loss), focus losses and pad button presses. Pads that were plugged in or pulled out are
  // opened or closed on the way; motion (mouse, sticks, sensors) is not queued at all but for
  // the joysticks' raw axes, which SDL needs to make button events and which are dropped here:
  // the sticks are read as they stand, by pad_states().
  std::vector<InputEvent> fetch();
  // Waits up to `timeout_ns` (to the millisecond) for a key-down, a pad button or a quit request;
  // true as soon as one is waiting for the next fetch. Other events that arrive meanwhile are
  // kept for that fetch too. It sleeps on the display's events, never polling: with a pad plugged
  // in, a press already made ends it at once, and one made during the sleep waits for the fetch.
  bool wait_for_input(std::int64_t timeout_ns) override;

  // The keys held now, plus every key that went down during the last fetch, even if it is up
  // again: a tap shorter than a frame is held for that frame. Never a key the window took (a
  // hotkey and its chord) before it has been released.
  KeySnapshot snapshot() override;
  // Every open pad as it stands after the last fetch; a button pressed during that fetch counts
  // as held. A pad that was pulled out is gone, and so is all it held.
  std::vector<PadState> pad_states() const override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
}  // namespace vellicor
