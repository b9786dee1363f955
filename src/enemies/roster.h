// The six regular enemy types. Each update runs the base update, moves along the type's path,
// and — unless stunned — counts `fire` down and fires its volley at 0.
#pragma once

#include "core/random.h"
#include "enemies/enemy.h"
#include "enemies/enemy_numbers.h"

namespace vellicor {

// A small diamond swaying about its anchor; one aimed shot every 90 frames, its body white for
// the 13 frames before each shot.
class SnowDrifter final : public Enemy {
 public:
  SnowDrifter(double x, double y, Random& rng,
              SnowDrifterNumbers numbers = {});  // one draw: the first delay
  void update(World& world) override;
  void draw(Canvas& surface, Shake shake) const override;
  void remap_horizontal(double (*map)(double)) override;
  // The tell before a shot: the body is drawn white while this holds (the 13 drawn frames
  // before the shot, never while stunned).
  bool tell() const { return fire < 14 && stun == 0; }

  double ax, ay;               // anchor
  int fire;                    // frames until the next volley; halts while stunned
  SnowDrifterNumbers numbers;  // what this one plays by (the level's)
};

// A ringed disc circling its centre at radius 72; two aimed shots 22 degrees either side.
class ShieldNode final : public Enemy {
 public:
  ShieldNode(double x, double y, double phase, ShieldNodeNumbers numbers = {});
  void update(World& world) override;
  void draw(Canvas& surface, Shake shake) const override;
  void remap_horizontal(double (*map)(double)) override;

  double center_x, center_y;  // orbit centre
  double phase;               // radians
  int fire;
  ShieldNodeNumbers numbers;  // what this one plays by (the level's)
};

// A pentagon drifting about its anchor; an unaimed five-shot fan that turns with time.
class ArcCaster final : public Enemy {
 public:
  ArcCaster(double x, double y, ArcCasterNumbers numbers = {});
  void update(World& world) override;
  void draw(Canvas& surface, Shake shake) const override;
  void remap_horizontal(double (*map)(double)) override;

  double ax, ay;
  int fire;
  ArcCasterNumbers numbers;  // what this one plays by (the level's)
};

// A disc with four orbiting petals; two interleaved ten-shot rings, turning 11 degrees a volley.
class PetalWeaver final : public Enemy {
 public:
  PetalWeaver(double x, double y, double phase = 0.0, PetalWeaverNumbers numbers = {});
  void update(World& world) override;
  void draw(Canvas& surface, Shake shake) const override;
  void remap_horizontal(double (*map)(double)) override;

  double ax, ay;
  double phase;  // radians on the path; 90 x phase is the first spin
  int fire;
  double spin;                 // degrees, in [0, 360)
  PetalWeaverNumbers numbers;  // what this one plays by (the level's)
};

// A dark red pentagon sweeping sideways; alternates an aimed nine-shot spread with a ring.
class LanceArray final : public Enemy {
 public:
  LanceArray(double x, double y, LanceArrayNumbers numbers = {});
  void update(World& world) override;
  void draw(Canvas& surface, Shake shake) const override;
  void remap_horizontal(double (*map)(double)) override;

  double ax, ay;
  int fire;
  int mode;                   // 0: aimed spread next, 1: ring next
  LanceArrayNumbers numbers;  // what this one plays by (the level's)
};

// A ringed disc; two interleaved ten-shot rings from a random angle, turning 12 degrees a volley.
class BlueNova final : public Enemy {
 public:
  BlueNova(double x, double y, Random& rng,
           BlueNovaNumbers numbers = {});  // one draw: the first spin
  void update(World& world) override;
  void draw(Canvas& surface, Shake shake) const override;
  void remap_horizontal(double (*map)(double)) override;

  double ax, ay;
  int fire;
  double spin;              // degrees, in [0, 360)
  BlueNovaNumbers numbers;  // what this one plays by (the level's)
};

}  // namespace vellicor
