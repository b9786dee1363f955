#include "actors/projectile.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "actors/effects.h"
#include "core/det_math.h"
#include "enemies/enemy.h"

namespace vellicor {

namespace {

// A projectile is given up only once it is this far outside the playfield, so bullets that
// swing out and back (and their glow) never vanish at the visible edge.
constexpr int AREA_MARGIN = 120;
constexpr double AREA_LEFT = PLAYFIELD_LEFT - AREA_MARGIN;      // 260
constexpr double AREA_RIGHT = PLAYFIELD_RIGHT + AREA_MARGIN;    // 1020
constexpr double AREA_TOP = PLAYFIELD_TOP - AREA_MARGIN;        // -96
constexpr double AREA_BOTTOM = PLAYFIELD_BOTTOM + AREA_MARGIN;  // 816

constexpr double REFLECT_MIN_SPEED = 9.5;  // px per frame
constexpr double REFLECT_SPEED_FACTOR = 1.7;
constexpr Rgb REFLECTED_COLOR{130, 250, 255};

}  // namespace

Projectile::Projectile(double x_, double y_, double vx_, double vy_, int radius_, int damage_,
                       Team team_, Rgb color_, std::shared_ptr<Enemy> source_)
    : x(x_),
      y(y_),
      vx(vx_),
      vy(vy_),
      radius(radius_),
      damage(damage_),
      team(team_),
      color(color_),
      source(std::move(source_)) {}

void Projectile::update() {
  x += vx;
  y += vy;
  age += 1;
  // Strict comparisons: a bullet exactly on the grown edge is still in.
  if (x < AREA_LEFT || x > AREA_RIGHT || y < AREA_TOP || y > AREA_BOTTOM || age > max_age) {
    alive = false;
  }
}

void Projectile::reflect_toward(double tx, double ty, int extra_damage) {
  const Vec2 up{0.0, -1.0};
  Vec2 dir = normalize(tx - x, ty - y, up);
  // A target at a non-finite position (a broken enemy path) must not poison the bullet.
  if (!std::isfinite(dir.x) || !std::isfinite(dir.y)) dir = up;
  const double speed = std::max(REFLECT_MIN_SPEED, REFLECT_SPEED_FACTOR * det::hypot(vx, vy));
  vx = dir.x * speed;
  vy = dir.y * speed;
  team = Team::reflected;
  damage += extra_damage;
  color = REFLECTED_COLOR;
  // Position, radius, source, age and grazed stay: the age limit counts from the firing.
}

void Projectile::draw(Canvas& surface, int frame, Shake shake) const {
  const double pulse = 0.65 + 0.35 * det::sin(frame * 0.16 + age * 0.25);  // 0.3 .. 1.0
  const int glow = static_cast<int>(radius * 2.1);
  const int alpha = static_cast<int>(55 * pulse);  // 16 .. 55
  // The glow is a disc of radius `glow` centred on a (2 glow + 4)-px transparent layer, whose
  // top-left corner lands at the truncated (x - glow - 2, y - glow - 2). blend_circle gives the
  // same pixels without making the layer, so place the disc where the layer would put it.
  // The body, filled over it, covers about a quarter of the glow: glow, body and white core go
  // in one pass that blends the glow only around the body (whose centre may sit a pixel off the
  // glow's: each is truncated on its own).
  const int layer_x = to_pixel(x - glow - 2 + shake.x);
  const int layer_y = to_pixel(y - glow - 2 + shake.y);
  const int cx = to_pixel(x + shake.x);
  const int cy = to_pixel(y + shake.y);
  surface.glowing_circle(
      {layer_x + glow + 2, layer_y + glow + 2, glow, Rgba(color.r, color.g, color.b, alpha)},
      {cx, cy, radius, color}, {cx, cy, std::max(1, radius / 2), Rgb{255, 255, 255}});
}

}  // namespace vellicor
