#include "enemies/boss.h"

#include <cmath>
#include <memory>

#include "actors/world.h"
#include "core/det_math.h"

namespace vellicor {

namespace {

struct StarLayer {
  Rgb color;
  double outer, inner;
  double turn;  // degrees added to 2 t
};

// Back to front: the largest, darkest star first.
constexpr StarLayer STARS[] = {
    {{36, 78, 140}, 34, 16, 0},
    {{72, 136, 200}, 28, 13, 8},
    {{205, 240, 255}, 22, 10, 16},
};

}  // namespace

BlueSovereign::BlueSovereign(double x_, double y_) : Enemy(x_, y_, 48, 84, 3000) {
  is_boss = true;
}

void BlueSovereign::update(World& world) {
  Enemy::update(world);
  // The path ignores the constructor position: it sways above the middle of the playfield,
  // x 520..760 and y 94..130.
  x = PLAYFIELD_CENTER_X + det::cos(0.018 * time) * 120;
  y = 112 + det::sin(0.028 * time) * 18;
  // Stunned: no countdown, no volley, no laser and no phase change (so a stunned update at a
  // multiple of 180 makes the current phase last 180 updates longer).
  if (stun > 0) return;
  laser_timer -= 1;
  fire -= 1;
  const std::shared_ptr<Enemy> self = shared_from_this();  // owned by the session's list
  if (fire <= 0) {
    const double speed = phase == 0 ? 4.1 : 4.8;
    for (int k = 0; k < 12; ++k) {
      const Vec2 v = vec_from_angle(wrap_degrees(spin + 30.0 * k), speed);
      world.fire_bullet(Projectile(x, y, v.x, v.y, 9, 1, Team::enemy, Rgb{150, 220, 255}, self));
    }
    if (phase == 1) {
      // Larger, slower shots midway between the twelve.
      for (int k = 0; k < 6; ++k) {
        const Vec2 v = vec_from_angle(wrap_degrees(spin + 15 + 60.0 * k), 3.3);
        world.fire_bullet(Projectile(x, y, v.x, v.y, 11, 1, Team::enemy, Rgb{210, 242, 255}, self));
      }
    }
    spin = wrap_degrees(phase == 0 ? spin + 11 : spin - 17);
    fire = phase == 0 ? 28 : 48;
  }
  if (laser_timer <= 0) {
    const Vec2 ship = world.ship_position();
    const double aim = angle_to(x, y, ship.x, ship.y);
    world.fire_laser(LaserBeam(self, aim - 28, 18, 30, 22));
    world.fire_laser(LaserBeam(self, aim + 28, 18, 30, 22));
    laser_timer = 190;
  }
  // After the volley: a volley on the update of a phase change still uses the old phase.
  if (time % 180 == 0) phase = 1 - phase;
}

void BlueSovereign::draw(Canvas& surface, Shake s) const {
  // No filled body and so no hit-flash colour; the stars turn 2 degrees per update.
  for (const StarLayer& star : STARS) {
    surface.polygon_outline(
        star_points(x + s.x, y + s.y, star.outer, star.inner, 5, 2.0 * time + star.turn), 2,
        star.color);
  }
  draw_bar(surface, s);
}

}  // namespace vellicor
