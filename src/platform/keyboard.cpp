// The key snapshot: plain data, the same for every backend.
#include "platform/keyboard.h"

#include <algorithm>

namespace vellicor {

bool KeySnapshot::is_down(KeyCode key) const {
  return std::find(held_.begin(), held_.end(), key) != held_.end();
}

void KeySnapshot::press(KeyCode key) {
  if (!is_down(key)) held_.push_back(key);
}

}  // namespace vellicor
