#include "enemies/boss.h"

#include "session/vellicor_game.h"

namespace vellicor {
// TODO(enemies): path, phases, volleys, lasers, drawing.

BlueSovereign::BlueSovereign(double x_, double y_) : Enemy(x_, y_, 48, 84, 3000) { is_boss = true; }
void BlueSovereign::update(VellicorGame& game) { Enemy::update(game); }
void BlueSovereign::draw(Canvas&, Shake) const {}

}  // namespace vellicor
