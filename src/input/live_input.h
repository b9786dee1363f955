// The live game's InputSource: the keyboard through the session's bindings, merged with every
// plugged-in gamepad through the fixed pad layout. Either source holding an action holds it.
#pragma once

#include "input/action_frame.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"

namespace vellicor {

class LiveInput final : public InputSource {
 public:
  // `pads` may be null: keyboard only (the headless tests).
  explicit LiveInput(KeyboardSource& keyboard, const PadSource* pads = nullptr)
      : keyboard_(keyboard), pads_(pads) {}
  ActionSet held_actions(const Controls& controls) override;

 private:
  KeyboardSource& keyboard_;
  const PadSource* pads_;
};

}  // namespace vellicor
