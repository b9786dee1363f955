// Inside the SDL backend only: the real keyboard.
#pragma once

#include "platform/keyboard.h"

namespace vellicor {

// SDL's keyboard state, as of the last event fetch.
class SdlKeyboard final : public KeyboardSource {
 public:
  KeySnapshot snapshot() override;
};

}  // namespace vellicor
