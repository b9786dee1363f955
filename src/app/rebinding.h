// Changing the key bindings from the options screen: one key bound, a second key added, a key
// removed, the defaults put back; conflicts swapped or refused, and the keys the game itself
// needs kept out of the bindings. Works on the resolved bindings (what the session plays with)
// and writes the changed actions back into the profile record in its designed form: a list of
// the keys' lower-case names under "controls".
#pragma once

#include <string>
#include <vector>

#include "app/profile_store.h"
#include "input/controls.h"

namespace vellicor {

// Keys no action may take, so that no binding locks the player out: Escape (leaves), Return
// (starts the story), P and Pause (pause; bound, they would stop pausing), F11 (full screen).
bool reserved_key(KeyCode key);

struct BindResult {
  bool changed = false;         // the bindings changed
  std::vector<Action> actions;  // the actions whose keys changed (to write back)
  std::string message;          // what happened, in the game's capitals, for the screen
};

// Binds `key` to `action` at `slot` (0: the first key, replacing it; 1: the second key, added or
// replacing it). A key bound to another action is swapped when the first key is being replaced
// (the other action takes the key this one gives up) and refused when a second key is being
// added (say which action holds it). Reserved keys and keys without a name are refused.
BindResult bind_key(Controls& controls, Action action, int slot, KeyCode key);
// Removes the action's last key; refused when it has only one (an action keeps a key).
BindResult remove_last_key(Controls& controls, Action action);

// The eight actions' bindings as the session resolves them from the record.
Controls resolved_controls(const ProfileStore& profile);
// Writes `actions`' keys from `controls` into the record's "controls" (a record or controls of
// another shape are rebuilt from the defaults first); other actions keep their lists as read.
void write_bindings(ProfileRecord& record, const Controls& controls,
                    const std::vector<Action>& actions);
// The eight default lists put back; actions beyond the eight are kept.
void reset_bindings(ProfileRecord& record);

// "W / UP": the keys of `action`, as key_name gives them in capitals, joined.
std::string keys_text(const Controls& controls, Action action);

}  // namespace vellicor
