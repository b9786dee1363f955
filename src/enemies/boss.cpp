#include "enemies/boss.h"

#include <cmath>
#include <memory>
#include <utility>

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

BlueSovereign::BlueSovereign(double x_, double y_, BlueSovereignNumbers numbers_)
    : Enemy(x_, y_, 48, numbers_.hp, numbers_.score),
      numbers(std::move(numbers_)),
      fire(numbers.first_fire),
      laser_timer(numbers.first_laser) {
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
  const BlueSovereignNumbers& n = numbers;
  if (fire <= 0) {
    const double step = 360.0 / n.ring;  // 30 for twelve
    for (int k = 0; k < n.ring; ++k) {
      const Vec2 v = vec_from_angle(wrap_degrees(spin + step * k), n.speed[phase]);
      world.fire_bullet(Projectile(x, y, v.x, v.y, 9, 1, Team::enemy, Rgb{150, 220, 255}, self));
    }
    if (phase == 1) {
      // Larger, slower shots midway between pairs of the ring (15 + 60 k for six and twelve).
      const double half = 180.0 / n.ring;
      const double extra_step = 360.0 / n.extra;
      for (int k = 0; k < n.extra; ++k) {
        const Vec2 v = vec_from_angle(wrap_degrees(spin + half + extra_step * k), n.extra_speed);
        world.fire_bullet(Projectile(x, y, v.x, v.y, 11, 1, Team::enemy, Rgb{210, 242, 255}, self));
      }
    }
    spin = wrap_degrees(spin + n.spin_step[phase]);
    fire = n.refire[phase];
  }
  if (laser_timer <= 0) {
    const Vec2 ship = world.ship_position();
    const double aim = angle_to(x, y, ship.x, ship.y);
    world.fire_laser(
        LaserBeam(self, aim - n.laser_offset, n.laser_width, n.laser_warn, n.laser_active));
    world.fire_laser(
        LaserBeam(self, aim + n.laser_offset, n.laser_width, n.laser_warn, n.laser_active));
    laser_timer = n.laser_interval;
  }
  // After the volley: a volley on the update of a phase change still uses the old phase.
  if (time % n.phase_length == 0) phase = 1 - phase;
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
