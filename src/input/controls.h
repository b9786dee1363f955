// The key bindings as the session uses them: each action with the key codes bound to it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace vellicor {

// Action name -> key codes bound to it, in the profile's order.
using Controls = std::vector<std::pair<std::string, std::vector<KeyCode>>>;

}  // namespace vellicor
