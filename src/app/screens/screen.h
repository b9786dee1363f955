// What the scene machine (VellicorApp) asks of every screen it shows: the frame's events one at a
// time, one update when none of them ended the frame, and the picture. A screen decides where its
// keys lead through the application it was made for; VellicorApp::current() is the one place that
// says which screen a scene is.
#pragma once

#include "platform/events.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"

namespace vellicor {

// A key-down of `key` (auto-repeats are never events).
inline bool is_key(const InputEvent& event, KeyCode key) {
  return event.type == InputEvent::Type::key_down && event.key == key;
}
// A press of `button` on any pad.
inline bool is_button(const InputEvent& event, PadButton button) {
  return event.type == InputEvent::Type::pad_button && event.button == button;
}

// The menus' fixed moves: arrows, W A S D and the d-pad; Escape, Back and the east button.
inline bool up_event(const InputEvent& e) {
  return is_key(e, keys::UP) || is_key(e, keys::letter('w')) || is_button(e, PadButton::dpad_up);
}
inline bool down_event(const InputEvent& e) {
  return is_key(e, keys::DOWN) || is_key(e, keys::letter('s')) ||
         is_button(e, PadButton::dpad_down);
}
inline bool left_event(const InputEvent& e) {
  return is_key(e, keys::LEFT) || is_key(e, keys::letter('a')) ||
         is_button(e, PadButton::dpad_left);
}
inline bool right_event(const InputEvent& e) {
  return is_key(e, keys::RIGHT) || is_key(e, keys::letter('d')) ||
         is_button(e, PadButton::dpad_right);
}
inline bool back_event(const InputEvent& e) {
  return is_key(e, keys::ESCAPE) || is_button(e, PadButton::back) || is_button(e, PadButton::east);
}

class Screen {
 public:
  virtual ~Screen() = default;

  // One event of the frame, in arrival order; true when it ended the frame's update (the scene
  // changed, or the run was paused or resumed): the frame's later events are dropped and
  // update() is not called. Quit requests never reach a screen.
  virtual bool event(const InputEvent& event) = 0;
  // Once a frame, after the events, unless one of them ended the update.
  virtual void update() {}
  // Paints the frame onto the application's canvas; never changes what update() reads.
  virtual void draw() = 0;
  // The picture moves with every frame (a run in play): the frame loop keeps a steady cadence
  // instead of letting input end its wait early.
  virtual bool live() const { return false; }
  // Nothing of the picture moves without input: an update() with no event before it leaves the
  // last frame's picture exactly as it was, so the frame loop need not draw or present it.
  // Asked before and after the update. Screens that animate (the title's prompt, the snow)
  // never are.
  virtual bool still() const { return false; }
};

}  // namespace vellicor
