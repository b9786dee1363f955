// A bare session for the actor tests: the core frame step with our own bindings and no waves
// ever starting, so the ship can be driven for as many frames as a test needs.
#pragma once

#include <initializer_list>
#include <memory>

#include "enemies/enemy.h"
#include "platform/keyboard.h"
#include "session/vellicor_game.h"
#include "support/headless.h"

namespace vellicor::testing {

// Default-profile keys, set here so the tests never depend on the profile code.
constexpr KeyCode KEY_UP = keys::letter('w');
constexpr KeyCode KEY_DOWN = keys::letter('s');
constexpr KeyCode KEY_LEFT = keys::letter('a');
constexpr KeyCode KEY_RIGHT = keys::letter('d');
constexpr KeyCode KEY_SHOOT = keys::letter('j');
constexpr KeyCode KEY_PARRY = keys::letter('k');
constexpr KeyCode KEY_DASH = keys::LSHIFT;
constexpr KeyCode KEY_FOCUS = keys::letter('l');

class ActorGame : public VellicorGame {
 public:
  explicit ActorGame(Headless& h) : VellicorGame(h.screen, h.keyboard, h.rng), keys(h.keyboard) {
    initialise();
  }

  void reset() override {
    VellicorGame::reset();
    controls = {{"up", {KEY_UP}},       {"down", {KEY_DOWN}},   {"left", {KEY_LEFT}},
                {"right", {KEY_RIGHT}}, {"shoot", {KEY_SHOOT}}, {"parry", {KEY_PARRY}},
                {"dash", {KEY_DASH}},   {"focus", {KEY_FOCUS}}};
    wave_delay = 1 << 30;  // no wave (and so no victory) for the length of any test
  }

  // One session frame with exactly these keys held.
  void frame_with(std::initializer_list<KeyCode> held) {
    keys.keys = KeySnapshot(held);
    update();
  }

  ScriptedKeyboard& keys;
};

// Holds every key of the snapshot for Player::update called directly.
inline KeySnapshot held(std::initializer_list<KeyCode> codes) {
  return KeySnapshot(codes);
}

// An enemy that stands still and draws nothing: a source or laser owner with a known position.
class StillEnemy : public Enemy {
 public:
  StillEnemy(double x, double y) : Enemy(x, y, 20, 10, 100) {}
  void draw(Canvas&, Shake) const override {}
};

}  // namespace vellicor::testing
