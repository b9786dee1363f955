// Test players that see what a human sees — the ship, the enemies, the bullets and the lasers —
// and act only through the keyboard: each frame they turn the session's state into a key
// snapshot. The best of them (move, focus, shoot, parry; it never dashes) wins the story by
// input alone; the others are what the levels are measured against (docs/levels.md).
#pragma once

#include "platform/keyboard.h"
#include "session/vellicor_game.h"

namespace vellicor::testing {

enum class PilotStyle {
  best,           // weaves, focuses, shoots and parries every bullet and laser it can
  no_parry,       // the same pilot with the parry key never pressed
  still_shooter,  // holds shoot and never moves
};
const char* pilot_name(PilotStyle style);  // "best", "no parry", "still shooter"

class Autoplay {
 public:
  explicit Autoplay(PilotStyle style = PilotStyle::best) : style_(style) {}

  // The keys to hold for the session's next update.
  KeySnapshot decide(const VellicorGame& game);

  int parries_pressed() const { return parries_pressed_; }

 private:
  PilotStyle style_;
  bool parry_held_ = false;  // the parry key must be released between presses
  int parries_pressed_ = 0;
};

// The first key bound to `action` in the session's controls, or 0 when none is.
KeyCode first_key(const VellicorGame& game, Action action);

}  // namespace vellicor::testing
