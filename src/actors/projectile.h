// Round bullets: the ship's shots, enemy bullets and reflected bullets.
#pragma once

#include <memory>

#include "core/playfield.h"
#include "draw/canvas.h"

namespace vellicor {

class Enemy;

// Who a projectile belongs to. An "enemy" bullet becomes "reflected" once, when parried.
enum class Team { player, enemy, reflected };

// Damage a parried bullet gains on top of its own, as designed.
constexpr int REFLECT_EXTRA_DAMAGE = 3;

struct Projectile {
  Projectile(double x, double y, double vx, double vy, int radius, int damage, Team team, Rgb color,
             std::shared_ptr<Enemy> source = nullptr);

  double x, y;    // centre, window pixels
  double vx, vy;  // displacement per frame, pixels
  int radius;     // pixels; drawing and every circle test
  int damage;
  Team team;
  Rgb color;
  // The enemy that fired it; shared so that it stays readable (position, alive) after the enemy
  // has left the session's list — reflections aim at it.
  std::shared_ptr<Enemy> source;
  bool alive = true;
  int age = 0;        // updates undergone
  int max_age = 500;  // expires on the update after this many
  bool grazed = false;

  // One frame of motion and ageing; dies outside the playfield grown by 120 px on every side.
  void update();
  // Turns toward (tx, ty) (straight up when that is where it is), speeds up to
  // max(9.5, 1.7 x speed), gains `extra_damage` (3 as designed; a level may give more), joins
  // "reflected" and turns cyan.
  void reflect_toward(double tx, double ty, int extra_damage = REFLECT_EXTRA_DAMAGE);
  // Pulsing glow, body and white core. `frame` is the session frame (0 throughout a session).
  void draw(Canvas& surface, int frame, Shake shake) const;
  // Every pixel draw() writes is within this many pixels of (x + shake.x, y + shake.y) along
  // each axis: the glow's radius and the pixel its centre may lie off, with one to spare.
  int draw_reach() const {
    const int glow = static_cast<int>(radius * 2.1);
    return (glow > 1 ? glow : 1) + 2;  // the white core is drawn even on a radius below 1
  }
};
}  // namespace vellicor
