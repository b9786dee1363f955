// What one session update reads of the player: the per-update input value and the seam it comes
// through.
//
// ActionFrame is the whole of a session's input for one update: the eight actions' held bits and
// the presses `just_pressed` reports. VellicorGame::update_inputs is the only place that makes
// one, once per update in every state (and never while the session is paused, since a paused
// session is not updated at all): it asks its InputSource for the held bits, then derives the
// presses from them and from the previous update's held bits. The session keeps the result in
// its `input` field until the next update, so a recorder reads it right after update().
//
// Replays: a run is its generator state plus the sequence of `held` bits, one byte per update.
// Feeding those bytes back through an InputSource reproduces the run, presses included (they are
// a function of the held bits and of the session's resets); the recorded `pressed` bits serve as
// a check that the session derived the same presses.
#pragma once

#include <cstdint>

#include "input/action.h"
#include "input/controls.h"

namespace vellicor {

struct ActionFrame {
  // Held in this update. A key or button that went down since the previous update counts as held
  // even if it is already up again, so a tap shorter than a frame is seen.
  ActionSet held;
  // Pressed in this update and not held in the previous one: only Action::parry and
  // Action::dash, the two controls `just_pressed` reports. Always a subset of `held`.
  ActionSet pressed;

  bool operator==(const ActionFrame& o) const { return held == o.held && pressed == o.pressed; }
  bool operator!=(const ActionFrame& o) const { return !(*this == o); }
};

// Where a session takes its held actions from. Asked exactly once per session update, by
// update_inputs; the live game maps the keyboard through `controls` (the session's bindings) and
// merges the gamepads (LiveInput), a replay returns its recorded bits and ignores `controls`.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual ActionSet held_actions(const Controls& controls) = 0;
};

}  // namespace vellicor
