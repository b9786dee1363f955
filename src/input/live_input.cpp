/*
 * Merges one keyboard snapshot with each pad's actions by OR, so no device can cancel what another
 * holds.
 */
#include "input/live_input.h"

#include "input/gamepad_layout.h"

namespace vellicor {

ActionSet LiveInput::held_actions(const Controls& controls) {
  ActionSet held = actions_held(controls, keyboard_.snapshot());
  if (pads_ != nullptr) {
    for (const PadState& pad : pads_->pad_states()) held |= pad_actions(pad);
  }
  return held;
}

}  // namespace vellicor
