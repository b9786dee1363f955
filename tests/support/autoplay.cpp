#include "support/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellicor::testing {

namespace {

constexpr int HORIZON = 14;          // frames of straight-line prediction for every bullet
constexpr double LOOK_RADIUS = 220;  // bullets farther than this cannot reach us in the horizon
constexpr double PREFERRED_Y = 600;  // low in the playfield: most time to read the bullets

struct Move {
  int dx;
  int dy;
  bool focus;
};

// Ship position after `frames` frames of holding one move, clamped like the ship clamps.
Vec2 predict_ship(const Player& ship, const Move& m, int frames) {
  const double speed = m.focus ? 3.0 * ship.focus_scale : 5.4 * ship.speed_scale;
  const double x = clamp(ship.x + m.dx * speed * frames, PLAYFIELD_LEFT + 38, PLAYFIELD_RIGHT - 38);
  const double y = clamp(ship.y + m.dy * speed * frames, PLAYFIELD_TOP + 42, PLAYFIELD_BOTTOM - 38);
  return {x, y};
}

bool parry_ready(const Player& ship) {
  return ship.parry_timer == 0 && ship.parry_cooldown == 0 && ship.parry_recast == 0;
}

// The enemy worth lining up under: the boss if there is one, else the first living enemy.
const Enemy* target_of(const VellicorGame& game) {
  const Enemy* first = nullptr;
  for (const auto& e : game.enemies) {
    if (!e->alive) continue;
    if (e->is_boss) return e.get();
    if (first == nullptr) first = e.get();
  }
  return first;
}

// How dangerous holding `m` is: large when a bullet's predicted path comes near the ship's hit
// circle, weighted toward the near future.
double danger(const VellicorGame& game, const Move& m) {
  const Player& ship = game.player;
  double total = 0.0;
  for (const Projectile& p : game.enemy_projectiles) {
    if (!p.alive || p.team != Team::enemy) continue;
    if (std::abs(p.x - ship.x) > LOOK_RADIUS || std::abs(p.y - ship.y) > LOOK_RADIUS) continue;
    for (int k = 1; k <= HORIZON; ++k) {
      const Vec2 s = predict_ship(ship, m, k);
      const double bx = p.x + p.vx * k;
      const double by = p.y + p.vy * k;
      const double clearance = std::hypot(bx - s.x, by - s.y) - (p.radius + ship.hit_radius);
      if (clearance < 10.0) {
        const double weight = (HORIZON + 1 - k) * (HORIZON + 1 - k);
        total += weight * (10.0 - clearance) * (clearance < 2.0 ? 40.0 : 1.0);
      }
    }
  }
  for (const auto& e : game.enemies) {
    if (!e->alive) continue;
    const Vec2 s = predict_ship(ship, m, 3);
    const double clearance = std::hypot(e->x - s.x, e->y - s.y) - (e->radius + 12.0);
    if (clearance < 30.0) total += (30.0 - clearance) * 50.0;
  }
  return total;
}

// True when a bullet will be inside the parry circle within the next frames: worth opening the
// window now (it stays open for 12 collision checks).
bool bullet_incoming(const VellicorGame& game) {
  const Player& ship = game.player;
  for (const Projectile& p : game.enemy_projectiles) {
    if (!p.alive || p.team != Team::enemy) continue;
    for (int k = 1; k <= 3; ++k) {
      const double d = std::hypot(p.x + p.vx * k - ship.x, p.y + p.vy * k - ship.y);
      if (d <= ship.parry_radius() + p.radius - 4) return true;
    }
  }
  return false;
}

// True when a laser is one update from turning active across the ship's rectangle: a parry opened
// now is open on the very update it first can hurt.
bool laser_about_to_strike(const VellicorGame& game) {
  for (const LaserBeam& beam : game.lasers) {
    if (!beam.alive || beam.parried) continue;
    const int after_update = beam.timer - 1;
    if (after_update <= beam.active_frames && after_update >= beam.active_frames - 1 &&
        beam.collides(game.player.rect())) {
      return true;
    }
  }
  return false;
}

}  // namespace

KeyCode first_key(const VellicorGame& game, Action action) {
  const std::vector<KeyCode>& codes = bound_keys(game.controls, action);
  return codes.empty() ? 0 : codes.front();
}

const char* pilot_name(PilotStyle style) {
  switch (style) {
    case PilotStyle::best:
      return "best";
    case PilotStyle::no_parry:
      return "no parry";
    case PilotStyle::still_shooter:
      return "still shooter";
  }
  return "?";
}

KeySnapshot Autoplay::decide(const VellicorGame& game) {
  KeySnapshot keys;
  if (game.state != GameState::playing) return keys;
  const Player& ship = game.player;

  keys.press(first_key(game, Action::shoot));
  if (style_ == PilotStyle::still_shooter) return keys;

  // Parry: the press must be a fresh one, so release for a frame after each.
  const bool want_parry = style_ == PilotStyle::best && parry_ready(ship) &&
                          (laser_about_to_strike(game) || bullet_incoming(game));
  if (want_parry && !parry_held_) {
    keys.press(first_key(game, Action::parry));
    parry_held_ = true;
    ++parries_pressed_;
  } else {
    parry_held_ = false;
  }

  // Movement: the safest of eighteen moves, ties broken toward the spot under the target.
  const Enemy* target = target_of(game);
  const double goal_x = target != nullptr ? target->x : PLAYFIELD_CENTER_X;
  double best_cost = std::numeric_limits<double>::infinity();
  Move best{0, 0, false};
  for (int focus = 0; focus <= 1; ++focus) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const Move m{dx, dy, focus == 1};
        const Vec2 s = predict_ship(ship, m, 4);
        double cost = danger(game, m) * 10.0;
        cost += std::abs(s.x - goal_x) * 0.6 + std::abs(s.y - PREFERRED_Y) * 0.3;
        if (cost < best_cost) {
          best_cost = cost;
          best = m;
        }
      }
    }
  }
  if (best.dx < 0) keys.press(first_key(game, Action::left));
  if (best.dx > 0) keys.press(first_key(game, Action::right));
  if (best.dy < 0) keys.press(first_key(game, Action::up));
  if (best.dy > 0) keys.press(first_key(game, Action::down));
  if (best.focus) keys.press(first_key(game, Action::focus));
  return keys;
}

}  // namespace vellicor::testing
