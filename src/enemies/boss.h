// The boss of the last wave: two firing phases and twin parryable lasers.
#pragma once

#include "enemies/enemy.h"

namespace vellicor {

class BlueSovereign final : public Enemy {
 public:
  BlueSovereign(double x, double y);  // the position holds only until the first update
  void update(World& world) override;
  void draw(Canvas& surface, Shake shake) const override;

  int fire = 24;          // frames until the next volley; halts while stunned
  int phase = 0;          // firing phase, 0 or 1; flips on unstunned updates at multiples of 180
  double spin = 0.0;      // base direction of the next volley, degrees, in [0, 360)
  int laser_timer = 140;  // frames until the next laser pair; halts while stunned
};

}  // namespace vellicor
