/*
 * Edits key bindings in memory and carries them into the profile record as lists of key names. The
 * editing functions change a Controls table in place and return a BindResult; its list of changed
 * actions is the kind of list write_bindings takes, so an edit reaches the record only when the
 * caller passes it on. Nothing here saves the profile. The same name check guards both ends: a key
 * whose name does not read back as itself is refused when binding and left out when writing.
 */
#include "app/rebinding.h"

#include <algorithm>
#include <optional>

namespace vellicor {

namespace {

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// An action without an entry gets an empty one, so even a refused edit can add an entry. Adding
// one can invalidate references into `controls`, so take the reference before looping over the
// table and add nothing while it is in use.
std::vector<KeyCode>& keys_of(Controls& controls, Action action) {
  for (auto& [a, codes] : controls) {
    if (a == action) return codes;
  }
  controls.emplace_back(action, std::vector<KeyCode>{});
  return controls.back().second;
}

// The name the file keeps for `key`: the platform's name in lower case, when the lookup gives
// the same key back for it (the designed loader must read it as this key).
std::optional<std::string> file_name(KeyCode key) {
  const std::string name = lower(key_name(key));
  if (name.empty()) return std::nullopt;
  const std::optional<KeyCode> back = key_from_name(name);
  if (!back || *back != key) return std::nullopt;
  return name;
}

std::string action_caption(Action action) {
  return upper(action_name(action));
}

}  // namespace

bool reserved_key(KeyCode key) {
  return key == keys::ESCAPE || key == keys::RETURN || key == keys::P || key == keys::PAUSE ||
         key == keys::F11;
}

BindResult bind_key(Controls& controls, Action action, int slot, KeyCode key) {
  BindResult result;
  const std::string caption = upper(key_name(key));
  if (reserved_key(key)) {
    result.message = caption + " IS KEPT FOR THE GAME ITSELF";
    return result;
  }
  if (!file_name(key)) {
    result.message = "THAT KEY CANNOT BE BOUND";
    return result;
  }
  std::vector<KeyCode>& mine = keys_of(controls, action);
  // A slot past the end becomes the next free one: with one key held, slots 1 and 5 both append,
  // while an action with no keys appends even for slot 0.
  slot = std::clamp(slot, 0, static_cast<int>(mine.size()));
  if (std::find(mine.begin(), mine.end(), key) != mine.end()) {
    result.message = caption + " IS ALREADY " + action_caption(action) + "'S";
    return result;
  }
  // The key this slot gives up; 0 (no key has that code) when the slot is new.
  const bool replacing = slot < static_cast<int>(mine.size());
  const KeyCode given_up = replacing ? mine[slot] : 0;
  for (auto& [other, theirs] : controls) {
    if (other == action) continue;
    const auto at = std::find(theirs.begin(), theirs.end(), key);
    if (at == theirs.end()) continue;
    // Refusing here leaves every key list as it was, because an append changes nothing before this
    // point.
    if (!replacing) {
      result.message = caption + " IS BOUND TO " + action_caption(other) + ": NOT ADDED";
      return result;
    }
    // Swapped: the other action takes the key this one gives up (or just loses `key` when it
    // holds that one already).
    if (std::find(theirs.begin(), theirs.end(), given_up) == theirs.end()) {
      *at = given_up;
    } else {
      theirs.erase(at);
    }
    result.actions.push_back(other);
    result.message = "SWAPPED: " + action_caption(other) + " NOW HAS " + upper(key_name(given_up));
  }
  if (replacing) {
    mine[slot] = key;
  } else {
    mine.push_back(key);
  }
  result.changed = true;
  // The edited action goes first, ahead of those that lost or swapped a key.
  result.actions.insert(result.actions.begin(), action);
  if (result.message.empty()) result.message = action_caption(action) + ": " + caption;
  return result;
}

BindResult remove_last_key(Controls& controls, Action action) {
  BindResult result;
  std::vector<KeyCode>& mine = keys_of(controls, action);
  // An action with no keys is refused here too, which keeps back() and pop_back() off an empty
  // list.
  if (mine.size() <= 1) {
    result.message = action_caption(action) + " KEEPS ITS ONLY KEY";
    return result;
  }
  result.message = upper(key_name(mine.back())) + " REMOVED FROM " + action_caption(action);
  mine.pop_back();
  result.changed = true;
  result.actions.push_back(action);
  return result;
}

Controls resolved_controls(const ProfileStore& profile) {
  return controls_from_names(profile.bindings_to_keycodes());
}

void write_bindings(ProfileRecord& record, const Controls& controls,
                    const std::vector<Action>& actions) {
  if (!record.is_object()) record = default_profile();
  if (!record.contains("controls") || !record["controls"].is_object()) {
    record["controls"] = default_profile()["controls"];
  }
  ProfileRecord& into = record["controls"];
  for (Action action : actions) {
    ProfileRecord names = ProfileRecord::array();
    for (KeyCode code : bound_keys(controls, action)) {
      // A key without a usable name is skipped, so the written list can be shorter than the bound
      // one.
      if (const std::optional<std::string> name = file_name(code)) names.push_back(*name);
    }
    into[action_name(action)] = std::move(names);
  }
}

void reset_bindings(ProfileRecord& record) {
  if (!record.is_object()) record = default_profile();
  if (!record.contains("controls") || !record["controls"].is_object()) {
    // An empty object is enough, since the loop below fills in every default list.
    record["controls"] = ProfileRecord::object();
  }
  const ProfileRecord defaults = default_profile()["controls"];
  for (const auto& [action, list] : defaults.items()) record["controls"][action] = list;
}

std::string keys_text(const Controls& controls, Action action) {
  std::string text;
  for (KeyCode code : bound_keys(controls, action)) {
    if (!text.empty()) text += " / ";
    text += upper(key_name(code));
  }
  return text;
}

}  // namespace vellicor
