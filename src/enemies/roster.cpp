/*
 * Moves, fires and draws the regular enemy types. Their updates share one order: the base update
 * advances time and the counters, the position is recomputed from time about a fixed anchor, and
 * volley_due() then decides whether to go on to the shots. A volley leaves from the position just
 * computed and ends by reloading `fire`. Because the path depends on time and not on the previous
 * position, a stunned enemy keeps moving and only its countdown stands still. Drawing changes no
 * state and puts the health bar on last, over the body.
 */
#include "enemies/roster.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "actors/world.h"
#include "core/det_math.h"

namespace vellicor {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr Rgb WHITE{255, 255, 255};

// Steps 3 to 5 of every type's update after the path: a stunned enemy keeps its countdown where
// it stands; otherwise `fire` counts down and the volley is due once it reaches 0.
bool volley_due(const Enemy& enemy, int& fire) {
  // Tested before the decrement, so a stun delays the volley by exactly the updates it covers.
  // With `fire` at 24 the volley comes on the 24th unstunned update. The caller must reload `fire`
  // after shooting, or a volley would follow on each unstunned update.
  if (enemy.stun > 0) return false;
  fire -= 1;
  return fire <= 0;
}

// The shooter as a bullet's `source`. Every enemy that updates is owned by a shared_ptr (the
// session's list holds them so).
std::shared_ptr<Enemy> source_of(Enemy& enemy) {
  // Joins the existing ownership rather than starting a second one, which would delete the enemy
  // twice. An enemy on the stack or held by a plain pointer has no owner to join, and the call
  // throws std::bad_weak_ptr.
  return enemy.shared_from_this();
}

// One enemy bullet from the shooter's centre: direction in degrees, speed in px per frame.
void shoot(World& world, const std::shared_ptr<Enemy>& source, double x, double y, double direction,
           double speed, int radius, Rgb color) {
  const Vec2 v = vec_from_angle(direction, speed);
  world.fire_bullet(Projectile(x, y, v.x, v.y, radius, 1, Team::enemy, color, source));
}

// Measured from the enemy's current centre, so x and y must already be set for this update.
double aim_at_ship(const Enemy& enemy, const World& world) {
  const Vec2 ship = world.ship_position();
  return angle_to(enemy.x, enemy.y, ship.x, ship.y);
}

// A ring of `count` shots, shot k at base + 360 k / count, wrapped into [0, 360).
void ring(World& world, Enemy& enemy, int count, double base, double speed, int radius, Rgb color) {
  const std::shared_ptr<Enemy> source = source_of(enemy);
  // Kept real so that counts which do not divide 360 still spread evenly: 7 shots stand about
  // 51.43 degrees apart. With a count of 0 the loop does not run and nothing is fired.
  const double step = 360.0 / count;
  for (int k = 0; k < count; ++k) {
    shoot(world, source, enemy.x, enemy.y, wrap_degrees(base + step * k), speed, radius, color);
  }
}

// Half the angle between two shots of a ring of `count`: 18 degrees for ten.
double half_gap(int count) {
  return 180.0 / count;
}

Rgba body(Rgb normal, int hit_flash) {
  return hit_flash > 0 ? WHITE : normal;
}

int px(double v, int offset) {
  return static_cast<int>(v + offset);
}  // truncates toward zero

// Vertices (dx, dy) about the enemy's centre, shifted by the screen offset, kept real.
std::vector<PointF> shape(const Enemy& e, Shake s, std::initializer_list<PointF> offsets) {
  std::vector<PointF> pts;
  pts.reserve(offsets.size());
  for (PointF o : offsets) pts.push_back({e.x + o.x + s.x, e.y + o.y + s.y});
  return pts;
}

}  // namespace

// --- SnowDrifter ---------------------------------------------------------------------------

SnowDrifter::SnowDrifter(double x_, double y_, Random& rng, SnowDrifterNumbers numbers_)
    : Enemy(x_, y_, 18, numbers_.hp, numbers_.score),
      ax(x_),
      ay(y_),
      fire(rng.randint(numbers_.first_fire_min, numbers_.first_fire_max)),
      numbers(std::move(numbers_)) {}

// Sways up to 30 px sideways and 16 px up and down about (ax, ay). The cosine starts near 1, so
// the first update already puts x almost 30 px to the right of the anchor.
void SnowDrifter::update(World& world) {
  Enemy::update(world);
  x = ax + det::cos(0.05 * time) * 30;
  y = ay + det::sin(0.08 * time) * 16;
  if (!volley_due(*this, fire)) return;
  const std::shared_ptr<Enemy> source = source_of(*this);
  // Taken once per volley, so the offsets all spread from the same line to the ship.
  const double aim = aim_at_ship(*this, world);
  for (double offset : numbers.aimed) {
    // The designed single shot flies at the aim itself (aim + 0.0 would turn -0.0 into +0.0).
    shoot(world, source, x, y, offset == 0.0 ? aim : aim + offset, numbers.speed, 9,
          {255, 240, 160});
  }
  fire = numbers.refire;
}

void SnowDrifter::draw(Canvas& surface, Shake s) const {
  const std::vector<PointF> diamond = shape(*this, s, {{0, -18}, {18, 0}, {0, 18}, {-18, 0}});
  // tell() is asked first and paints the same white as a hit, so a hit while it holds does not
  // change the fill.
  surface.fill_polygon(diamond, tell() ? WHITE : body({170, 230, 255}, hit_flash));
  surface.polygon_outline(diamond, 2, Rgb{60, 120, 170});
  surface.fill_circle(px(x, s.x), px(y, s.y), 5, Rgb{255, 120, 120});
  draw_bar(surface, s);
}

// The anchor has to move along with x: the next update rewrites x from `ax`, so mapping x alone
// would last only until then. The sway's width is a constant in update() and is not mapped.
void SnowDrifter::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

// --- ShieldNode ----------------------------------------------------------------------------

ShieldNode::ShieldNode(double x_, double y_, double phase_, ShieldNodeNumbers numbers_)
    : Enemy(x_, y_, 24, numbers_.hp, numbers_.score),
      center_x(x_),
      center_y(y_),
      phase(phase_),
      fire(numbers_.first_fire),
      numbers(std::move(numbers_)) {}

// Circles (center_x, center_y) at 72 px, one turn in about 196 updates. `phase` is in radians, so
// two nodes about the same centre with phases half a turn (pi) apart stay opposite each other.
void ShieldNode::update(World& world) {
  Enemy::update(world);
  x = center_x + det::cos(0.032 * time + phase) * 72;
  y = center_y + det::sin(0.032 * time + phase) * 72;
  if (!volley_due(*this, fire)) return;
  const std::shared_ptr<Enemy> source = source_of(*this);
  const double aim = aim_at_ship(*this, world);
  // The designed offsets straddle the ship: an aim of 90 gives shots at 68 and 112 and none along
  // the aim itself.
  for (double offset : numbers.aimed) {
    shoot(world, source, x, y, aim + offset, numbers.speed, 9, {150, 220, 255});
  }
  fire = numbers.refire;
}

void ShieldNode::draw(Canvas& surface, Shake s) const {
  const int cx = px(x, s.x);
  const int cy = px(y, s.y);
  // Body and outline are drawn at `radius`, so the visible disc matches the collision size.
  surface.fill_circle(cx, cy, radius, body({70, 110, 140}, hit_flash));
  surface.circle_outline(cx, cy, radius, 3, Rgb{180, 240, 255});
  surface.fill_circle(cx, cy, 7, WHITE);
  draw_bar(surface, s);
}

// Maps the orbit's centre, from which the next update derives x; the 72 px orbit keeps its size.
void ShieldNode::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  center_x = map(center_x);
}

// --- ArcCaster -----------------------------------------------------------------------------

ArcCaster::ArcCaster(double x_, double y_, ArcCasterNumbers numbers_)
    : Enemy(x_, y_, 20, numbers_.hp, numbers_.score),
      ax(x_),
      ay(y_),
      fire(numbers_.first_fire),
      numbers(std::move(numbers_)) {}

void ArcCaster::update(World& world) {
  Enemy::update(world);
  x = ax + det::cos(0.022 * time) * 48;
  y = ay + det::sin(0.045 * time) * 20;
  if (!volley_due(*this, fire)) return;
  // Not aimed: the fan turns `turn` degrees (11 as designed) per frame of the enemy's life.
  const std::shared_ptr<Enemy> source = source_of(*this);
  // Time also runs during a stun, so a delayed volley points elsewhere than it would have on
  // schedule. As designed, the first volley at update 34 has its centre at 374, wrapped to 14
  // degrees; the next, at update 96, at 1056, wrapped to 336.
  const double centre = numbers.turn * time;
  for (double offset : numbers.fan) {
    shoot(world, source, x, y, wrap_degrees(centre + offset), numbers.speed, 9, {160, 230, 255});
  }
  fire = numbers.refire;
}

void ArcCaster::draw(Canvas& surface, Shake s) const {
  const std::vector<PointF> pentagon =
      shape(*this, s, {{0, -20}, {18, -4}, {8, 18}, {-8, 18}, {-18, -4}});
  surface.fill_polygon(pentagon, body({70, 110, 150}, hit_flash));
  surface.polygon_outline(pentagon, 2, Rgb{180, 240, 255});
  draw_bar(surface, s);
}

void ArcCaster::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

// --- PetalWeaver ---------------------------------------------------------------------------

PetalWeaver::PetalWeaver(double x_, double y_, double phase_, PetalWeaverNumbers numbers_)
    : Enemy(x_, y_, 22, numbers_.hp, numbers_.score),
      ax(x_),
      ay(y_),
      phase(phase_),
      fire(numbers_.first_fire),
      spin(phase_ * 90),
      numbers(std::move(numbers_)) {}

// `phase` shifts both parts of the path and, through the constructor, also sets the starting
// `spin`, so weavers with different phases differ in position and in ring direction.
void PetalWeaver::update(World& world) {
  Enemy::update(world);
  x = ax + det::cos(0.02 * time + phase) * 70;
  y = ay + det::sin(0.03 * time + phase) * 26;
  if (!volley_due(*this, fire)) return;
  // The second ring sits half a gap (18 degrees for ten) over and flies a little faster.
  const int count = numbers.ring;
  ring(world, *this, count, spin, numbers.speed, 8, {180, 235, 255});
  ring(world, *this, count, spin + half_gap(count), numbers.second_speed, 8, {220, 190, 255});
  // Advanced only after both rings, which must share one base for the second to fall into the gaps
  // of the first. From a spin of 0 the rings start at 0 and 18 degrees, and those of the next
  // volley at 11 and 29.
  spin = wrap_degrees(spin + numbers.spin_step);
  fire = numbers.refire;
}

void PetalWeaver::draw(Canvas& surface, Shake s) const {
  const int cx = px(x, s.x);
  const int cy = px(y, s.y);
  surface.fill_circle(cx, cy, radius, body({70, 110, 160}, hit_flash));
  for (int k = 0; k < 4; ++k) {
    // Four dots a quarter turn apart, 18 px from the centre, going round once in 120 updates. The
    // angle is built in degrees and converted because det::cos and det::sin take radians.
    const double a = (3.0 * time + 90.0 * k) * DEG;
    surface.fill_circle(px(x + det::cos(a) * 18, s.x), px(y + det::sin(a) * 18, s.y), 5,
                        Rgb{215, 245, 255});
  }
  surface.fill_circle(cx, cy, 6, Rgb{245, 250, 255});
  draw_bar(surface, s);
}

void PetalWeaver::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

// --- LanceArray ----------------------------------------------------------------------------

LanceArray::LanceArray(double x_, double y_, LanceArrayNumbers numbers_)
    : Enemy(x_, y_, 24, numbers_.hp, numbers_.score),
      ax(x_),
      ay(y_),
      fire(numbers_.first_fire),
      mode(0),
      numbers(std::move(numbers_)) {}

// Alternates between an aimed spread (mode 0) and a full ring that ignores the ship. Unstunned and
// as designed, the spread comes at update 18, the ring at 60 and the next spread at 116.
void LanceArray::update(World& world) {
  Enemy::update(world);
  // Sine for x and cosine for y: it starts at the anchor's x and sweeps sideways.
  x = ax + det::sin(0.017 * time) * 96;
  y = ay + det::cos(0.031 * time) * 18;
  if (!volley_due(*this, fire)) return;
  const std::shared_ptr<Enemy> source = source_of(*this);
  if (mode == 0) {
    const double aim = aim_at_ship(*this, world);
    // The designed offsets stand 8 degrees apart near the aim and 12 further out, so the spread is
    // densest around the ship.
    for (double offset : numbers.spread) {
      shoot(world, source, x, y, aim + offset, numbers.spread_speed, 8, {255, 180, 160});
    }
    fire = numbers.after_spread;
  } else {
    const double step = 360.0 / numbers.ring;  // 30 for twelve
    for (int k = 0; k < numbers.ring; ++k) {
      // Slow and fast shots alternate around the ring only for an even count. With 11, shots 10
      // and 0 would be neighbours and both slow.
      const double speed = k % 2 == 0 ? numbers.ring_slow : numbers.ring_fast;
      shoot(world, source, x, y, wrap_degrees(9.0 * time + step * k), speed, 9, {255, 150, 190});
    }
    fire = numbers.after_ring;
  }
  // Reached only when a volley was fired, so a stun cannot skip a pattern.
  mode = 1 - mode;
}

void LanceArray::draw(Canvas& surface, Shake s) const {
  const std::vector<PointF> pentagon =
      shape(*this, s, {{0, -22}, {22, -6}, {16, 18}, {-16, 18}, {-22, -6}});
  surface.fill_polygon(pentagon, body({120, 64, 74}, hit_flash));
  surface.polygon_outline(pentagon, 2, Rgb{255, 200, 210});
  surface.fill_circle(px(x, s.x), px(y, s.y), 6, Rgb{255, 242, 248});
  draw_bar(surface, s);
}

void LanceArray::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

// --- BlueNova ------------------------------------------------------------------------------

BlueNova::BlueNova(double x_, double y_, Random& rng, BlueNovaNumbers numbers_)
    : Enemy(x_, y_, 20, numbers_.hp, numbers_.score),
      ax(x_),
      ay(y_),
      fire(numbers_.first_fire),
      spin(rng.uniform(0.0, 360.0)),
      numbers(std::move(numbers_)) {}

// `spin` starts at a random angle drawn in the constructor and later moves by a fixed step, so
// novas made together need not fire in the same directions.
void BlueNova::update(World& world) {
  Enemy::update(world);
  x = ax + det::cos(0.03 * time) * 44;
  y = ay + det::sin(0.04 * time) * 18;
  if (!volley_due(*this, fire)) return;
  const int count = numbers.ring;
  ring(world, *this, count, spin, numbers.speed, 8, {150, 220, 255});
  ring(world, *this, count, spin + half_gap(count), numbers.second_speed, 8, {150, 220, 255});
  // With the designed step of 12 and ten shots 36 degrees apart, three volleys turn the rings by
  // one whole gap, so the fourth repeats the directions of the first.
  spin = wrap_degrees(spin + numbers.spin_step);
  fire = numbers.refire;
}

void BlueNova::draw(Canvas& surface, Shake s) const {
  const int cx = px(x, s.x);
  const int cy = px(y, s.y);
  surface.fill_circle(cx, cy, radius, body({56, 94, 150}, hit_flash));
  surface.circle_outline(cx, cy, radius, 3, Rgb{180, 236, 255});
  surface.fill_circle(cx, cy, 5, Rgb{235, 248, 255});
  draw_bar(surface, s);
}

// As with the other swaying types, `ax` must be mapped too, or the next update would put x back on
// the old path.
void BlueNova::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

}  // namespace vellicor
