// Inside the web backend only: the browser's physical key names (KeyboardEvent.code) as the
// game's key codes, which are SDL's values on a US layout, so bindings and profiles read the
// same in the page as on the desktop.
#pragma once

#include <string>

#include "platform/keyboard.h"

namespace vellicor::web {

// The key code for a KeyboardEvent.code ("KeyJ", "ShiftLeft", "ArrowUp"); 0 for a key the game
// has no code for (media keys, IME keys).
KeyCode key_from_dom_code(const std::string& code);

}  // namespace vellicor::web
