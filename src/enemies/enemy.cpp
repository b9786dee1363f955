/*
 * Holds the state that the enemy types share: update() moves the clock and counters on, hit() and
 * parry_stun() change them from outside, and draw_bar() turns the remaining health into a bar.
 */
#include "enemies/enemy.h"

#include <algorithm>

namespace vellicor {

Enemy::Enemy(double x_, double y_, int radius_, int hp_, int score_)
    : x(x_), y(y_), radius(radius_), hp(hp_), hp_max(hp_), score(score_) {}

void Enemy::update(World&) {
  time += 1;
  if (hit_flash > 0) hit_flash -= 1;
  // Counted down before the type tests it, so a stun of 3 set between updates holds back two
  // updates, not three.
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

void Enemy::parry_stun(int frames) {
  stun = std::max(stun, frames);
}

void Enemy::draw_bar(Canvas& surface, Shake shake) const {
  if (hp >= hp_max) return;
  const int w = 2 * radius;
  const int left = static_cast<int>(x - radius + shake.x);
  const int top = static_cast<int>(y + radius + 10 + shake.y);
  surface.fill_rounded_rect({left, top, w, 5}, 3, Rgb{34, 42, 56});
  // The clamp matters because a killing hit can leave hp negative.
  const double share = clamp(static_cast<double>(hp) / hp_max, 0.0, 1.0);  // hp_max >= 1
  const int fill = static_cast<int>(w * share);
  surface.fill_rounded_rect({left, top, fill, 5}, 3, Rgb{130, 230, 255});
}

void Enemy::remap_horizontal(double (*map)(double)) {
  x = map(x);
}

}  // namespace vellicor
