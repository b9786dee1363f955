#include "input/gamepad_layout.h"

#include <cstdint>
#include <cstdlib>

namespace vellicor {

namespace {

// tan(22.5 degrees) as a ratio of integers: an axis counts when it is at least this fraction of
// the other, which splits the circle into eight equal sectors.
constexpr std::int64_t TAN_22_5_NUM = 41421;
constexpr std::int64_t TAN_22_5_DEN = 100000;

}  // namespace

ActionSet pad_actions(const PadState& pad) {
  ActionSet held;
  held.set(Action::up, pad.held(PadButton::dpad_up));
  held.set(Action::down, pad.held(PadButton::dpad_down));
  held.set(Action::left, pad.held(PadButton::dpad_left));
  held.set(Action::right, pad.held(PadButton::dpad_right));
  held.set(Action::shoot, pad.held(PadButton::south));
  held.set(Action::parry, pad.held(PadButton::east));
  held.set(Action::dash, pad.held(PadButton::right_shoulder));
  held.set(Action::focus,
           pad.held(PadButton::left_shoulder) || pad.left_trigger >= TRIGGER_THRESHOLD);

  // Radial dead zone, in 64 bits: 32768 squared twice does not fit in 32.
  const std::int64_t x = pad.left_x;
  const std::int64_t y = pad.left_y;
  const std::int64_t dead = STICK_DEAD_ZONE;
  if (x * x + y * y >= dead * dead) {
    const std::int64_t ax = std::llabs(x);
    const std::int64_t ay = std::llabs(y);
    if (ax * TAN_22_5_DEN >= ay * TAN_22_5_NUM) held.add(x < 0 ? Action::left : Action::right);
    if (ay * TAN_22_5_DEN >= ax * TAN_22_5_NUM) held.add(y < 0 ? Action::up : Action::down);
  }
  return held;
}

}  // namespace vellicor
