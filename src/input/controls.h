// Key bindings: the profile's, keyed by its own action names, and the session's, keyed by Action.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "input/action.h"
#include "platform/keyboard.h"

namespace vellicor {

// The profile's bindings resolved to key codes: action name -> key codes, in the profile's order.
// A name outside the eight actions is kept (a file may hold one); nothing plays with it.
using NamedBindings = std::vector<std::pair<std::string, std::vector<KeyCode>>>;

// The bindings the session plays with: action -> key codes bound to it, in the profile's order.
// An action without an entry, or with no codes, is never held.
using Controls = std::vector<std::pair<Action, std::vector<KeyCode>>>;

// The entries of `named` that name one of the eight actions, in order (a repeated name keeps its
// first entry, which is the one that counts).
Controls controls_from_names(const NamedBindings& named);

// The key codes bound to `action`: its first entry's, or none.
const std::vector<KeyCode>& bound_keys(const Controls& controls, Action action);

// A key as the game's texts name it, in capitals: "J", "UP", "SPACE"; both shift keys are
// "SHIFT", as the HUD has always called them. Empty for a key the platform cannot name.
std::string key_label(KeyCode key);

// The first key bound to `action` as key_label() gives it; the action's own name in capitals
// when nothing is bound ("SHOOT").
std::string first_key_label(const Controls& controls, Action action);

// True when `key` is bound to any action.
bool key_is_bound(const Controls& controls, KeyCode key);

// The actions with at least one bound key held in `keys`.
ActionSet actions_held(const Controls& controls, const KeySnapshot& keys);

}  // namespace vellicor
