#include "platform/keyboard.h"
#include "platform/sdl/sdl_keyboard.h"

#include <SDL.h>

namespace vellicor {

// The scene flow's fixed keys are declared without SDL in keyboard.h; hold them to SDL's values.
static_assert(keys::RETURN == SDLK_RETURN && keys::ESCAPE == SDLK_ESCAPE &&
              keys::SPACE == SDLK_SPACE && keys::KP_ENTER == SDLK_KP_ENTER);
static_assert(keys::RIGHT == SDLK_RIGHT && keys::LEFT == SDLK_LEFT && keys::DOWN == SDLK_DOWN &&
              keys::UP == SDLK_UP && keys::LSHIFT == SDLK_LSHIFT && keys::RSHIFT == SDLK_RSHIFT);
static_assert(keys::LALT == SDLK_LALT && keys::RALT == SDLK_RALT);
static_assert(keys::PAUSE == SDLK_PAUSE && keys::P == SDLK_p && keys::F11 == SDLK_F11);
static_assert(keys::BACKSPACE == SDLK_BACKSPACE && keys::DELETE == SDLK_DELETE);
static_assert(keys::letter('j') == SDLK_j);

KeySnapshot SdlKeyboard::snapshot() {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  KeySnapshot snap;
  if (state == nullptr) return snap;
  for (int sc = 0; sc < count; ++sc) {
    if (state[sc]) snap.press(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc)));
  }
  return snap;
}

std::optional<KeyCode> key_from_name(const std::string& name) {
  // SDL reads a C string: "j\0x" would pass as "j". A name with a NUL in it is no key name.
  if (name.find('\0') != std::string::npos) return std::nullopt;
  // SDL compares multi-character names without regard to case and lower-cases single letters.
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  if (key == SDLK_UNKNOWN) return std::nullopt;
  return static_cast<KeyCode>(key);
}

std::string key_name(KeyCode key) {
  return SDL_GetKeyName(static_cast<SDL_Keycode>(key));
}

}  // namespace vellicor
