// The fixed gamepad layout (documented in the README): d-pad and left stick move, south (A)
// shoots, east (B) parries, the right shoulder dashes, the left shoulder or left trigger focuses.
// Start and Back are not actions: the scene machine reads them as events (pause / Return,
// Escape).
#pragma once

#include "input/action.h"
#include "platform/gamepad.h"

namespace vellicor {

// Stick deflection (of 32767) below which the stick counts as centred: a worn or noisy stick
// rests well inside 30 %.
constexpr int STICK_DEAD_ZONE = 9830;
// Trigger travel (of 32767) from which the left trigger holds focus.
constexpr int TRIGGER_THRESHOLD = 9830;

// The actions one pad holds. Past the dead zone the stick gives one of eight directions, each
// a 45 degree sector, like the d-pad's eight; the d-pad and the stick add up.
ActionSet pad_actions(const PadState& pad);

}  // namespace vellicor
