// Key names and codes in the browser: the same values and names as the desktop (SDL's), held in
// a table because the page has no SDL to ask.
#include <cctype>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/web/web_keys.h"

namespace vellicor {

namespace {

constexpr KeyCode scancode_key(int scancode) {
  return (1 << 30) | scancode;
}

struct NamedKey {
  const char* dom;   // KeyboardEvent.code; null where the browser has no such key
  const char* name;  // SDL_GetKeyName's text
  KeyCode key;
};

// Every key that is not a printable character, with the name SDL gives it. The printable ones
// (letters, digits, punctuation) are their own characters, handled below.
constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", "Return", '\r'},
    {"Escape", "Escape", 27},
    {"Backspace", "Backspace", '\b'},
    {"Tab", "Tab", '\t'},
    {"Space", "Space", ' '},
    {"Delete", "Delete", 127},
    {"CapsLock", "CapsLock", scancode_key(57)},
    {"F1", "F1", scancode_key(58)},
    {"F2", "F2", scancode_key(59)},
    {"F3", "F3", scancode_key(60)},
    {"F4", "F4", scancode_key(61)},
    {"F5", "F5", scancode_key(62)},
    {"F6", "F6", scancode_key(63)},
    {"F7", "F7", scancode_key(64)},
    {"F8", "F8", scancode_key(65)},
    {"F9", "F9", scancode_key(66)},
    {"F10", "F10", scancode_key(67)},
    {"F11", "F11", scancode_key(68)},
    {"F12", "F12", scancode_key(69)},
    {"PrintScreen", "PrintScreen", scancode_key(70)},
    {"ScrollLock", "ScrollLock", scancode_key(71)},
    {"Pause", "Pause", scancode_key(72)},
    {"Insert", "Insert", scancode_key(73)},
    {"Home", "Home", scancode_key(74)},
    {"PageUp", "PageUp", scancode_key(75)},
    {"End", "End", scancode_key(77)},
    {"PageDown", "PageDown", scancode_key(78)},
    {"ArrowRight", "Right", scancode_key(79)},
    {"ArrowLeft", "Left", scancode_key(80)},
    {"ArrowDown", "Down", scancode_key(81)},
    {"ArrowUp", "Up", scancode_key(82)},
    {"NumLock", "Numlock", scancode_key(83)},
    {"NumpadDivide", "Keypad /", scancode_key(84)},
    {"NumpadMultiply", "Keypad *", scancode_key(85)},
    {"NumpadSubtract", "Keypad -", scancode_key(86)},
    {"NumpadAdd", "Keypad +", scancode_key(87)},
    {"NumpadEnter", "Keypad Enter", scancode_key(88)},
    {"Numpad1", "Keypad 1", scancode_key(89)},
    {"Numpad2", "Keypad 2", scancode_key(90)},
    {"Numpad3", "Keypad 3", scancode_key(91)},
    {"Numpad4", "Keypad 4", scancode_key(92)},
    {"Numpad5", "Keypad 5", scancode_key(93)},
    {"Numpad6", "Keypad 6", scancode_key(94)},
    {"Numpad7", "Keypad 7", scancode_key(95)},
    {"Numpad8", "Keypad 8", scancode_key(96)},
    {"Numpad9", "Keypad 9", scancode_key(97)},
    {"Numpad0", "Keypad 0", scancode_key(98)},
    {"NumpadDecimal", "Keypad .", scancode_key(99)},
    {"ContextMenu", "Application", scancode_key(101)},
    {"ControlLeft", "Left Ctrl", scancode_key(224)},
    {"ShiftLeft", "Left Shift", scancode_key(225)},
    {"AltLeft", "Left Alt", scancode_key(226)},
    {"MetaLeft", "Left GUI", scancode_key(227)},
    {"ControlRight", "Right Ctrl", scancode_key(228)},
    {"ShiftRight", "Right Shift", scancode_key(229)},
    {"AltRight", "Right Alt", scancode_key(230)},
    {"MetaRight", "Right GUI", scancode_key(231)},
};

// The US layout's characters of the punctuation keys (KeyboardEvent.code names them by place).
struct CharKey {
  const char* dom;
  char ch;
};
constexpr CharKey PUNCTUATION_KEYS[] = {
    {"Minus", '-'},      {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},      {"Backquote", '`'},
    {"Comma", ','},      {"Period", '.'},    {"Slash", '/'},
};

bool same_name(const char* a, const std::string& b) {
  const std::size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<KeyCode> key_from_name(const std::string& name) {
  if (name.find('\0') != std::string::npos || name.empty()) return std::nullopt;
  for (const NamedKey& k : NAMED_KEYS) {
    if (same_name(k.name, name)) return k.key;
  }
  // A single printable character is its own key; letters by their lower case, as SDL does.
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    if (c > ' ' && c < 127) return static_cast<KeyCode>(std::tolower(c));
  }
  return std::nullopt;
}

std::string key_name(KeyCode key) {
  for (const NamedKey& k : NAMED_KEYS) {
    if (k.key == key) return k.name;
  }
  if (key > ' ' && key < 127) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key))));
  }
  return {};
}

namespace web {

KeyCode key_from_dom_code(const std::string& code) {
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<KeyCode>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9') {
    return static_cast<KeyCode>(code[5]);
  }
  for (const CharKey& k : PUNCTUATION_KEYS) {
    if (code == k.dom) return static_cast<KeyCode>(k.ch);
  }
  for (const NamedKey& k : NAMED_KEYS) {
    if (code == k.dom) return k.key;
  }
  return 0;
}

}  // namespace web
}  // namespace vellicor
