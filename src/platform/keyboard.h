// Keys as plain integers: the platform's key codes (SDL's SDLK_* values, passed through), the
// snapshot of held keys the session reads each frame, and key names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellicor {

using KeyCode = std::int32_t;

// The fixed keys of the scene flow, and a few more that tests and tools use. Their values are
// the platform's own (checked against SDL where the platform layer is built).
namespace keys {
constexpr KeyCode RETURN = '\r';
constexpr KeyCode ESCAPE = 27;
constexpr KeyCode SPACE = ' ';
constexpr KeyCode KP_ENTER = (1 << 30) | 88;
constexpr KeyCode RIGHT = (1 << 30) | 79;
constexpr KeyCode LEFT = (1 << 30) | 80;
constexpr KeyCode DOWN = (1 << 30) | 81;
constexpr KeyCode UP = (1 << 30) | 82;
constexpr KeyCode LSHIFT = (1 << 30) | 225;
constexpr KeyCode RSHIFT = (1 << 30) | 229;
constexpr KeyCode LALT = (1 << 30) | 226;
constexpr KeyCode RALT = (1 << 30) | 230;
constexpr KeyCode PAUSE = (1 << 30) | 72;
constexpr KeyCode P = 'p';
constexpr KeyCode F11 = (1 << 30) | 68;  // the window's full-screen hotkey
constexpr KeyCode BACKSPACE = '\b';
constexpr KeyCode DELETE = 127;
// Letter keys are their lower-case ASCII codes: keys::letter('j').
constexpr KeyCode letter(char c) {
  return static_cast<KeyCode>(c);
}
}  // namespace keys

// The held state of the keyboard at one moment, looked up by key code.
class KeySnapshot {
 public:
  KeySnapshot() = default;
  KeySnapshot(std::initializer_list<KeyCode> held) : held_(held) {}

  bool is_down(KeyCode key) const;
  void press(KeyCode key);
  const std::vector<KeyCode>& held() const { return held_; }

 private:
  std::vector<KeyCode> held_;  // a handful of keys at most; a linear scan beats a table
};

// Where the session takes its key snapshot from once per update: the real keyboard in the game,
// a scripted one in tests.
class KeyboardSource {
 public:
  virtual ~KeyboardSource() = default;
  virtual KeySnapshot snapshot() = 0;
};

// The key a name stands for, ignoring letter case ("j", "Left Shift", "up"); nullopt for a name
// the platform does not know.
std::optional<KeyCode> key_from_name(const std::string& name);
// The platform's name of a key code ("J", "Left Shift"); empty for an unknown code.
std::string key_name(KeyCode key);

}  // namespace vellicor
