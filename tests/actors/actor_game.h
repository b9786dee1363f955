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

constexpr KeyCode KEY_UP = test_keys::UP;
constexpr KeyCode KEY_DOWN = test_keys::DOWN;
constexpr KeyCode KEY_LEFT = test_keys::LEFT;
constexpr KeyCode KEY_RIGHT = test_keys::RIGHT;
constexpr KeyCode KEY_SHOOT = test_keys::SHOOT;
constexpr KeyCode KEY_PARRY = test_keys::PARRY;
constexpr KeyCode KEY_DASH = test_keys::DASH;
constexpr KeyCode KEY_FOCUS = test_keys::FOCUS;

class ActorGame : public VellicorGame {
 public:
  explicit ActorGame(Headless& h) : VellicorGame(h.screen, h.input, h.rng), keys(h.keyboard) {
    initialise();
  }

  void reset() override {
    VellicorGame::reset();
    controls = test_controls();
    wave_delay = 1 << 30;  // no wave (and so no victory) for the length of any test
  }

  // One session frame with exactly these keys held.
  void frame_with(std::initializer_list<KeyCode> held) {
    keys.keys = KeySnapshot(held);
    update();
  }

  ScriptedKeyboard& keys;
};

// The actions these keys hold through test_controls, for Player::update called directly.
inline ActionFrame held(const KeySnapshot& keys) {
  return {actions_held(test_controls(), keys), {}};
}
inline ActionFrame held(std::initializer_list<KeyCode> codes) {
  return held(KeySnapshot(codes));
}

// An enemy that stands still and draws nothing: a source or laser owner with a known position.
class StillEnemy : public Enemy {
 public:
  StillEnemy(double x, double y) : Enemy(x, y, 20, 10, 100) {}
  void draw(Canvas&, Shake) const override {}
};

}  // namespace vellicor::testing
