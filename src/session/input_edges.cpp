// The session's input: one sample of the held actions per update, the parry and dash presses
// found against the previous sample, and the key labels the HUD shows.
#include <algorithm>
#include <string>
#include <vector>

#include "session/vellicor_game.h"

namespace vellicor {

namespace {

// Changes only the letters a to z; every other byte passes through, so the result does not depend
// on the locale.
std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

// Call it once per update: a second call would compare the sample with itself and lose the
// presses.
const ActionFrame& VellicorGame::update_inputs() {
  const ActionSet held = input_source.held_actions(controls);
  const bool parry_held = held.has(Action::parry);
  const bool dash_held = held.has(Action::dash);
  // Both presses are worked out before prev_keys is overwritten below. A key sampled up, down,
  // down gives a press on the second sample only.
  just_pressed.parry = parry_held && !prev_keys.parry;
  just_pressed.dash = dash_held && !prev_keys.dash;
  prev_keys.parry = parry_held;
  prev_keys.dash = dash_held;
  input.held = held;
  input.pressed = ActionSet{};
  input.pressed.set(Action::parry, just_pressed.parry);
  input.pressed.set(Action::dash, just_pressed.dash);
  return input;
}

bool VellicorGame::control_down(const ActionFrame& frame, Action action) const {
  return frame.held.has(action);
}

std::vector<std::string> VellicorGame::control_names(Action action) const {
  std::vector<std::string> names;
  for (KeyCode code : bound_keys(controls, action)) {
    std::string key = upper(key_name(code));
    // Compared after upper-casing, so two codes whose names differ only in case give one entry;
    // binding order is kept.
    if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
  }
  return names;
}

std::string VellicorGame::control_label(Action action, std::size_t most) const {
  const std::vector<std::string> names = control_names(action);
  // With no key bound, or none allowed, the action's own name stands in, so a label is still
  // shown.
  if (names.empty() || most == 0) return upper(action_name(action));
  std::string label;
  for (size_t i = 0; i < names.size() && i < most; ++i) {
    if (i > 0) label += " / ";
    label += names[i];
  }
  return label;
}

void VellicorGame::set_controls(Controls new_controls) {
  controls = std::move(new_controls);
  // The HUD's slots do not cover the control lines, so new key labels would not trigger a
  // recompose; forgetting makes holds() false until the next build().
  kept_background_.forget();
}

}  // namespace vellicor
