#include "platform/keyboard.h"

#include <algorithm>

namespace vellicor {

bool KeySnapshot::is_down(KeyCode key) const {
  return std::find(held_.begin(), held_.end(), key) != held_.end();
}
void KeySnapshot::press(KeyCode key) {
  if (!is_down(key)) held_.push_back(key);
}
void KeySnapshot::release(KeyCode key) {
  held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
}
KeySnapshot SdlKeyboard::snapshot() { return {}; }  // TODO(platform)
std::optional<KeyCode> key_from_name(const std::string&) { return std::nullopt; }  // TODO
std::string key_name(KeyCode) { return {}; }  // TODO(platform)

}  // namespace vellicor
