#include "actors/player.h"

#include <algorithm>

#include "actors/world.h"

namespace vellicor {

namespace {

constexpr double NORMAL_SPEED = 5.4;  // px per frame on each axis held
constexpr double FOCUSED_SPEED = 3.0;
constexpr double DASH_DISTANCE = 84.0;  // px along `dir`
constexpr int DASH_COOLDOWN = 24;
constexpr int DASH_INVULN = 10;  // 9 once this frame's countdown ran: covers frames N..N+8
constexpr int PARRY_RECAST = 25;
constexpr int PARRY_COOLDOWN = 34;       // after a window closes by itself
constexpr int HURT_PARRY_COOLDOWN = 16;  // after a hit closes it
constexpr int HURT_INVULN = 70;
constexpr int TRAIL_LIFE = 12;  // frames; also the most entries kept before the countdown

// Clamp bounds for the ship's centre: it keeps its body inside the playfield.
constexpr double MIN_X = PLAYFIELD_LEFT + 38;    // 418
constexpr double MAX_X = PLAYFIELD_RIGHT - 38;   // 862
constexpr double MIN_Y = PLAYFIELD_TOP + 42;     // 66
constexpr double MAX_Y = PLAYFIELD_BOTTOM - 38;  // 658

constexpr Rgb PARRY_RING_COLOR{120, 240, 255};
constexpr Rgb SHOT_COLOR{190, 240, 255};
constexpr Rgb HURT_BURST_COLOR{255, 140, 140};

constexpr Rgb PARRY_OUTER{110, 235, 255};
constexpr Rgb PARRY_INNER{210, 250, 255};
constexpr Rgb BODY_FILL{170, 230, 255};
constexpr Rgb BODY_EDGE{245, 255, 255};
constexpr Rgb COCKPIT{255, 255, 255};
// Focused: the hull is drawn dimmer, so the hit circle over it reads at once, in a green that no
// bullet has (bullets are white, yellow, cyan, blue, violet and pink), ringed in black.
constexpr Rgb FOCUS_BODY_FILL{70, 104, 140};
constexpr Rgb FOCUS_BODY_EDGE{150, 200, 235};
constexpr Rgb HIT_CIRCLE{60, 255, 90};
constexpr Rgb HIT_CIRCLE_RING{0, 0, 0};

double held(const World& world, const ActionFrame& input, Action action) {
  return world.control_down(input, action) ? 1.0 : 0.0;
}

}  // namespace

IRect Player::rect() const {
  return {static_cast<int>(x - hit_radius), static_cast<int>(y - hit_radius), 2 * hit_radius,
          2 * hit_radius};
}

std::vector<Projectile> Player::update(const ActionFrame& input, const JustPressed& just,
                                       World& world) {
  // Direction; opposite controls cancel.
  const double dx = held(world, input, Action::right) - held(world, input, Action::left);
  const double dy = held(world, input, Action::down) - held(world, input, Action::up);
  if (dx != 0.0 || dy != 0.0) dir = normalize(dx, dy);
  focus = world.control_down(input, Action::focus);
  const double speed = focus ? FOCUSED_SPEED * focus_scale : NORMAL_SPEED * speed_scale;

  // Dash along `dir` as just set: the direction held now, else the last one moved.
  if (just.dash && dash_cooldown == 0) {
    x += dir.x * DASH_DISTANCE;
    y += dir.y * DASH_DISTANCE;
    dash_cooldown = DASH_COOLDOWN;
    invuln = std::max(invuln, DASH_INVULN);
    world.sound_bank().play(world.sound_bank().parry);
  }

  // Not normalised: a diagonal moves at full speed on both axes.
  x += dx * speed;
  y += dy * speed;
  x = clamp(x, MIN_X, MAX_X);
  y = clamp(y, MIN_Y, MAX_Y);

  // A press that finds any parry timer running is simply lost, not queued.
  if (just.parry && parry_timer == 0 && parry_cooldown == 0 && parry_recast == 0) {
    parry_timer = parry_window;
    parry_recast = PARRY_RECAST;
    world.sound_bank().play(world.sound_bank().parry);
    world.spawn_ring(x, y, PARRY_RING_COLOR, 42);
  }

  std::vector<Projectile> shots;
  if (world.control_down(input, Action::shoot) && shot_cooldown == 0) {
    for (const int offset : {-16, 0, 16}) {
      shots.emplace_back(x + offset * 0.8, y - 20, offset * 0.03, -11.5, 5, shot_damage,
                         Team::player, SHOT_COLOR);
    }
    const int base = focus ? 4 : 5;
    const int delta = focus ? focus_cooldown_delta : shot_cooldown_delta;
    shot_cooldown = std::max(2, base + delta);
    world.sound_bank().play(world.sound_bank().shoot);
  }

  // Timers count down in the same update that set them, so the rest of the frame sees one less.
  // The parry cooldown starts only once the window has closed, and not on that frame.
  if (parry_timer > 0) {
    parry_timer -= 1;
    if (parry_timer == 0) parry_cooldown = PARRY_COOLDOWN;
  } else if (parry_cooldown > 0) {
    parry_cooldown -= 1;
  }
  if (shot_cooldown > 0) shot_cooldown -= 1;
  if (parry_recast > 0) parry_recast -= 1;
  if (dash_cooldown > 0) dash_cooldown -= 1;
  if (invuln > 0) invuln -= 1;

  // Trail: newest last; after the ageing below at most TRAIL_LIFE - 1 entries remain.
  trail.push_back({x, y, TRAIL_LIFE});
  if (trail.size() > static_cast<size_t>(TRAIL_LIFE)) trail.erase(trail.begin());
  for (TrailPoint& point : trail) point.life -= 1;
  trail.erase(std::remove_if(trail.begin(), trail.end(),
                             [](const TrailPoint& point) { return point.life <= 0; }),
              trail.end());
  return shots;
}

void Player::take_damage(int amount, World& world) {
  if (invuln > 0) return;  // also makes a second hit in the same frame harmless
  // A negative amount would heal; health only falls.
  hp = std::max(0, hp - std::max(0, amount));
  invuln = HURT_INVULN;
  parry_timer = 0;  // an open window closes at once
  parry_cooldown = HURT_PARRY_COOLDOWN;
  world.break_combo();
  world.sound_bank().play(world.sound_bank().damage);
  world.spawn_burst(x, y, HURT_BURST_COLOR, 24, 4.8);
}

void Player::draw(Canvas& surface, Shake shake, bool focus_marker) const {
  const bool marked = focus && focus_marker;
  for (const TrailPoint& point : trail) {
    // Integer arithmetic truncates exactly like the real quotient for lives 1..12.
    const Rgb shade{50, 160 * point.life / TRAIL_LIFE, 220 * point.life / TRAIL_LIFE};
    surface.fill_circle(static_cast<int>(point.x + shake.x), static_cast<int>(point.y + shake.y), 7,
                        shade);
  }
  const int cx = static_cast<int>(x + shake.x);
  const int cy = static_cast<int>(y + shake.y);
  if (is_parrying()) {
    surface.circle_outline(cx, cy, parry_radius(), 2, PARRY_OUTER);
    surface.circle_outline(cx, cy, parry_radius() - 10, 1, PARRY_INNER);
  }
  // Blinks while invulnerable: three frames hidden, three shown.
  if (invuln % 6 < 3) {
    const double sx = x + shake.x;
    const double sy = y + shake.y;
    const std::vector<PointF> hull{
        {sx, sy - 20}, {sx + 14, sy + 10}, {sx, sy + 6}, {sx - 14, sy + 10}};
    surface.fill_polygon(hull, marked ? FOCUS_BODY_FILL : BODY_FILL);
    surface.polygon_outline(hull, 2, marked ? FOCUS_BODY_EDGE : BODY_EDGE);
    if (!marked) surface.fill_circle(cx, static_cast<int>(y - 4 + shake.y), 4, COCKPIT);
  }
  if (marked) {
    // What can be hit: the circle of hit_radius about the true centre, shown also while the
    // body blinks.
    surface.fill_circle(cx, cy, hit_radius + 1, HIT_CIRCLE_RING);
    surface.fill_circle(cx, cy, hit_radius, HIT_CIRCLE);
  }
}

}  // namespace vellicor
