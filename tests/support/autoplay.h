// A test player that sees what a human sees — the ship, the enemies, the bullets and the lasers —
// and acts only through the keyboard: each frame it turns the session's state into a key
// snapshot (move, focus, shoot, parry; it never dashes). It wins the story by input alone.
#pragma once

#include "platform/keyboard.h"
#include "session/vellicor_game.h"

namespace vellicor::testing {

class Autoplay {
 public:
  // The keys to hold for the session's next update.
  KeySnapshot decide(const VellicorGame& game);

  int parries_pressed() const { return parries_pressed_; }

 private:
  bool parry_held_ = false;  // the parry key must be released between presses
  int parries_pressed_ = 0;
};

// The first key bound to `action` in the session's controls, or 0 when none is.
KeyCode first_key(const VellicorGame& game, Action action);

}  // namespace vellicor::testing
