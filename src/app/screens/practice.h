// Practice, from story select: a level and a wave the level's story runs have reached, played from
// that wave's start with a fresh ship and score. The left panel lists the ten waves (those not
// reached yet locked) with each one's practice best; the right one the level and the chosen
// wave's best.
//
// Keys, fixed like a menu's: Left / Right (A / D, the d-pad) change the level; Up / Down (W / S,
// the d-pad) the wave, among those reached, wrapping as a menu does; Return, Space or the pad's
// Start or south button begin the practice; Escape (the pad's Back or east button) returns to
// story select. Leaving a practice run comes back here.
#pragma once

#include <string>

#include "app/screens/page.h"
#include "app/screens/screen.h"
#include "session/levels.h"

namespace vellicor {

class VellicorApp;

// The waves' rows in the left panel: the first's rectangle and the step to the next.
constexpr IRect PRACTICE_FIRST_ROW{PAGE_LEFT_PANEL.x + 24, PAGE_LEFT_PANEL.y + 16,
                                   PAGE_LEFT_PANEL.w - 48, 38};
constexpr int PRACTICE_ROW_STEP = 41;

// A wave's row as the list shows it: "WAVE 03", and "WAVE 10  BOSS" for the last.
std::string practice_row_label(int wave);

class PracticeScreen final : public Screen {
 public:
  explicit PracticeScreen(VellicorApp& app) : app_(app) {}
  // Shows the screen on story select's level, the cursor on the furthest wave reached there.
  void open();

  bool event(const InputEvent& event) override;
  void draw() override;

  Level level() const { return level_; }
  int wave() const { return wave_; }  // 0-based; always one the level has reached

 private:
  void choose_level(Level level);

  VellicorApp& app_;
  Level level_ = Level::normal;
  int wave_ = 0;
};

}  // namespace vellicor
