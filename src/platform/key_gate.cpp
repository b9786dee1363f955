#include "platform/key_gate.h"

#include <algorithm>

namespace vellicor {

namespace {

// A handful of keys at most: a linear scan beats a table.
bool has(const std::vector<KeyCode>& set, KeyCode key) {
  return std::find(set.begin(), set.end(), key) != set.end();
}

void add(std::vector<KeyCode>& set, KeyCode key) {
  if (!has(set, key)) set.push_back(key);
}

void remove(std::vector<KeyCode>& set, KeyCode key) {
  set.erase(std::remove(set.begin(), set.end(), key), set.end());
}

// The held-back chord key is a press after all: it goes before whatever comes next.
void release_waiting(std::vector<KeyCode>& waiting, std::vector<KeyCode>& presses) {
  presses.insert(presses.end(), waiting.begin(), waiting.end());
  waiting.clear();
}

}  // namespace

bool KeyGate::is_chord_key(KeyCode key) const {
  return has(chord_keys_, key);
}

void KeyGate::key_down(KeyCode key, bool window_took, std::vector<KeyCode>& presses) {
  add(down_, key);
  released_.clear();
  if (window_took) {
    // The chord's first key goes with its last.
    for (KeyCode k : waiting_) add(taken_, k);
    waiting_.clear();
    add(taken_, key);
    return;
  }
  if (has(stale_, key) || has(taken_, key)) return;
  release_waiting(waiting_, presses);
  if (is_chord_key(key)) {
    waiting_.push_back(key);
    return;
  }
  presses.push_back(key);
}

void KeyGate::key_up(KeyCode key, std::vector<KeyCode>& presses) {
  remove(down_, key);
  add(released_, key);
  remove(stale_, key);
  remove(taken_, key);
  if (has(waiting_, key)) release_waiting(waiting_, presses);
}

void KeyGate::focus_lost() {
  for (KeyCode k : down_) add(stale_, k);
  for (KeyCode k : released_) add(stale_, k);
  down_.clear();
  released_.clear();
  // A held-back Alt whose focus went: the window manager's chord (Alt+Tab), not the game's key.
  for (KeyCode k : waiting_) add(stale_, k);
  waiting_.clear();
}

KeySnapshot KeyGate::for_game(const KeySnapshot& keys) const {
  if (taken_.empty()) return keys;
  KeySnapshot out;
  for (KeyCode k : keys.held()) {
    if (!has(taken_, k)) out.press(k);
  }
  return out;
}

}  // namespace vellicor
