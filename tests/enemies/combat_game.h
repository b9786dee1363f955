// A bare session for the enemy and scoring tests: the core frame step with fixed bindings, a
// counted save hook, and waves only when a test installs them.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "enemies/enemy.h"
#include "platform/keyboard.h"
#include "session/vellicor_game.h"
#include "support/headless.h"

namespace vellicor::testing {

namespace combat_keys = test_keys;

inline Controls combat_controls() {
  return test_controls();
}

class CombatGame : public VellicorGame {
 public:
  explicit CombatGame(Headless& h) : VellicorGame(h.screen, h.input, h.rng), keys(h.keyboard) {
    initialise();
  }

  void reset() override {
    VellicorGame::reset();
    controls = combat_controls();
  }
  void save_high_score() override { saves += 1; }

  // One session frame with exactly these keys held.
  void frame_with(std::initializer_list<KeyCode> held) {
    keys.keys = KeySnapshot(held);
    update();
  }

  ScriptedKeyboard& keys;
  int saves = 0;  // calls of the save hook
};

// An enemy with chosen numbers that stands still and draws nothing: a target, a bullet's source
// or a laser's owner at a known position.
class Dummy final : public Enemy {
 public:
  Dummy(double x, double y, int radius = 20, int hp = 10, int score = 100)
      : Enemy(x, y, radius, hp, score) {}
  void draw(Canvas&, Shake) const override {}
};

// Direction of a velocity in degrees, in [0, 360).
inline double heading(double vx, double vy) {
  return wrap_degrees(std::atan2(vy, vx) * 180.0 / 3.14159265358979323846);
}

// Distance between two directions in degrees, 0..180.
inline double angle_gap(double a, double b) {
  const double d = wrap_degrees(a - b);
  return d > 180.0 ? 360.0 - d : d;
}

}  // namespace vellicor::testing
