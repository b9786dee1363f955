/*
 * Turns the profile's named bindings into per-action ones and answers questions about them.
 * bound_keys is the lookup beneath first_key_label and actions_held, and it stops at an action's
 * first entry; key_is_bound scans every entry itself.
 */
#include "input/controls.h"

#include <algorithm>

namespace vellicor {

Controls controls_from_names(const NamedBindings& named) {
  Controls out;
  for (const auto& [name, codes] : named) {
    const std::optional<Action> action = action_from_name(name);
    if (!action) continue;
    // bound_keys would ignore a repeated entry anyway, but key_is_bound would still report its
    // keys as bound.
    const bool seen = std::any_of(out.begin(), out.end(),
                                  [&](const auto& entry) { return entry.first == *action; });
    if (!seen) out.emplace_back(*action, codes);
  }
  return out;
}

const std::vector<KeyCode>& bound_keys(const Controls& controls, Action action) {
  // Static because callers receive a reference, which must outlive this call.
  static const std::vector<KeyCode> none;
  for (const auto& [a, codes] : controls) {
    if (a == action) return codes;
  }
  return none;
}

namespace {

std::string upper(std::string s) {
  for (char& c : s) {
    // Changes ASCII letters only, whatever the locale; other bytes pass through.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

std::string key_label(KeyCode key) {
  if (key == keys::LSHIFT || key == keys::RSHIFT) return "SHIFT";
  return upper(key_name(key));
}

std::string first_key_label(const Controls& controls, Action action) {
  for (KeyCode code : bound_keys(controls, action)) {
    std::string label = key_label(code);
    // A key without a name yields an empty label, so the next bound key is tried.
    if (!label.empty()) return label;
  }
  return upper(action_name(action));
}

bool key_is_bound(const Controls& controls, KeyCode key) {
  for (const auto& entry : controls) {
    const std::vector<KeyCode>& codes = entry.second;
    if (std::find(codes.begin(), codes.end(), key) != codes.end()) return true;
  }
  return false;
}

ActionSet actions_held(const Controls& controls, const KeySnapshot& keys) {
  ActionSet held;
  for (Action action : ALL_ACTIONS) {
    for (KeyCode code : bound_keys(controls, action)) {
      if (keys.is_down(code)) {
        held.add(action);
        break;
      }
    }
  }
  return held;
}

}  // namespace vellicor
