#include "actors/player.h"

#include "session/vellicor_game.h"

namespace vellicor {

IRect Player::rect() const {
  return {static_cast<int>(x - hit_radius), static_cast<int>(y - hit_radius), 2 * hit_radius,
          2 * hit_radius};
}
std::vector<Projectile> Player::update(const KeySnapshot&, const JustPressed&, VellicorGame&) {
  return {};  // TODO(actors)
}
void Player::take_damage(int, VellicorGame&) {}  // TODO(actors)
void Player::draw(Canvas&, Shake) const {}       // TODO(actors)

}  // namespace vellicor
