#include "enemies/enemy.h"

namespace vellicor {

Enemy::Enemy(double x_, double y_, int radius_, int hp_, int score_)
    : x(x_), y(y_), radius(radius_), hp(hp_), hp_max(hp_), score(score_) {}
void Enemy::update(VellicorGame&) {
  time += 1;
  if (hit_flash > 0) hit_flash -= 1;
  if (stun > 0) stun -= 1;
}
bool Enemy::hit(int damage) {
  hp -= damage;
  hit_flash = 7;
  if (hp <= 0) {
    alive = false;
    return true;
  }
  return false;
}
void Enemy::parry_stun(int frames) { stun = stun > frames ? stun : frames; }
void Enemy::draw_bar(Canvas&, Shake) const {}  // TODO(enemies)
void Enemy::remap_horizontal(double (*map)(double)) { x = map(x); }

}  // namespace vellicor
