// The numbers each enemy type plays by: health, worth, volley timing, sizes and speeds. Every
// member's initial value is the designed game's; a level (session/levels.h) hands a type a
// changed copy. Angles in degrees, speeds in px per update, timings in updates.
#pragma once

#include <vector>

namespace vellicor {

// An aimed fan: one shot per offset from the aim, in this order.
using Offsets = std::vector<double>;

struct SnowDrifterNumbers {
  int hp = 4;
  int score = 150;
  int first_fire_min = 40;  // the first delay is drawn from [min, max]
  int first_fire_max = 80;
  int refire = 90;
  Offsets aimed = {0.0};
  double speed = 4.0;
};

struct ShieldNodeNumbers {
  int hp = 10;
  int score = 360;
  int first_fire = 24;
  int refire = 50;
  Offsets aimed = {-22.0, 22.0};
  double speed = 4.4;
};

struct ArcCasterNumbers {
  int hp = 6;
  int score = 260;
  int first_fire = 34;
  int refire = 62;
  Offsets fan = {-42.0, -21.0, 0.0, 21.0, 42.0};  // about a centre that turns, not aimed
  double turn = 11.0;                             // degrees of the fan's centre per update
  double speed = 3.8;
};

struct PetalWeaverNumbers {
  int hp = 8;
  int score = 320;
  int first_fire = 24;
  int refire = 58;
  int ring = 10;  // shots in each of the two rings
  double speed = 3.3;
  double second_speed = 3.3 + 18 * 0.02;  // the ring half a gap over flies a little faster
  double spin_step = 11.0;
};

struct LanceArrayNumbers {
  int hp = 12;
  int score = 440;
  int first_fire = 18;
  int after_spread = 42;
  int after_ring = 56;
  Offsets spread = {-40.0, -28.0, -16.0, -8.0, 0.0, 8.0, 16.0, 28.0, 40.0};
  double spread_speed = 5.2;
  int ring = 12;
  double ring_slow = 3.2;  // even shots
  double ring_fast = 4.4;  // odd shots
};

struct BlueNovaNumbers {
  int hp = 7;
  int score = 240;
  int first_fire = 24;
  int refire = 54;
  int ring = 10;
  double speed = 3.5;
  double second_speed = 4.2;
  double spin_step = 12.0;
};

struct BlueSovereignNumbers {
  int hp = 84;
  int score = 3000;
  int first_fire = 24;
  int phase_length = 180;  // updates between phase changes
  int ring = 12;
  double speed[2] = {4.1, 4.8};  // by phase
  int refire[2] = {28, 48};
  double spin_step[2] = {11.0, -17.0};
  int extra = 6;  // phase 1's larger, slower shots, midway between pairs of the ring
  double extra_speed = 3.3;
  int first_laser = 140;
  int laser_interval = 190;
  double laser_offset = 28.0;  // each beam of the pair, either side of the aim
  int laser_width = 18;
  int laser_warn = 30;
  int laser_active = 22;
};

}  // namespace vellicor
