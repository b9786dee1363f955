// A keyboard whose held keys a test or a tool sets directly, frame by frame.
#pragma once

#include "platform/keyboard.h"

namespace vellicor {

class ScriptedKeyboard final : public KeyboardSource {
 public:
  KeySnapshot keys;
  KeySnapshot snapshot() override { return keys; }
};

}  // namespace vellicor
