// Between a backend's key events and the game: which key-downs are presses the screens may act
// on, and which held keys the game may see. Plain data, the same for every backend; the backend
// reports its events in arrival order and asks.
//
// Three kinds of key-down are no press of the game's:
// - a key the window layer took (a full-screen hotkey), and every key of that chord: the Alt of
//   Alt+Return is held back when it goes down, and dropped when the chord completes;
// - a key that was held when the keyboard focus went: the platform releases every key as the
//   focus goes, and a key still physically down repeats once the focus is back, which would read
//   as a fresh press. Such a key presses again only once it has been seen released.
// A key the window took is not held for the game either, until it has been released.
#pragma once

#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace vellicor {

class KeyGate {
 public:
  // `chord_keys`: keys that begin a chord of the window layer (Left Alt, Right Alt).
  explicit KeyGate(std::vector<KeyCode> chord_keys) : chord_keys_(std::move(chord_keys)) {}

  // A key went down (the platform's auto-repeats are not reported); `window_took` when the
  // window layer acted on it. Appends the keys the game is to see pressed now to `presses`, in
  // order: none, this one, or a held-back Alt and then this one.
  void key_down(KeyCode key, bool window_took, std::vector<KeyCode>& presses);
  // A key went up. A held-back Alt released alone was a key of its own: its press comes now.
  void key_up(KeyCode key, std::vector<KeyCode>& presses);
  // The keyboard focus went. The platform released every held key just before (the releases of
  // the same batch of events, see end_of_events): all of those, and any still down, are stale.
  void focus_lost();
  // Call after each batch of events taken from the platform's queue: releases before it are no
  // longer the ones a focus loss brings.
  void end_of_events() { released_.clear(); }

  // `keys` without the keys the window has taken and not yet seen released.
  KeySnapshot for_game(const KeySnapshot& keys) const;

 private:
  bool is_chord_key(KeyCode key) const;

  std::vector<KeyCode> chord_keys_;
  std::vector<KeyCode> down_;      // down as the events tell (a key the window took included)
  std::vector<KeyCode> released_;  // released in this batch of events, since the last key-down
  std::vector<KeyCode> stale_;     // held when the focus went; no press until seen released
  std::vector<KeyCode> taken_;     // the window's until released: no press, not held
  std::vector<KeyCode> waiting_;   // a chord key held back: at most one
};

}  // namespace vellicor
