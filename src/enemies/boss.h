// The boss of the last wave: two firing phases and twin parryable lasers.
#pragma once

#include "enemies/enemy.h"
#include "enemies/enemy_numbers.h"

namespace vellicor {

class BlueSovereign final : public Enemy {
 public:
  // The position holds only until the first update.
  BlueSovereign(double x, double y, BlueSovereignNumbers numbers = {});
  void update(World& world) override;
  void draw(Canvas& surface, Shake shake) const override;

  BlueSovereignNumbers numbers;  // what it plays by (the level's)
  int fire;                      // frames until the next volley; halts while stunned
  int phase = 0;      // firing phase, 0 or 1; flips on unstunned updates at multiples of 180
  double spin = 0.0;  // base direction of the next volley, degrees, in [0, 360)
  int laser_timer;    // frames until the next laser pair; halts while stunned
};

}  // namespace vellicor
