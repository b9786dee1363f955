#include "enemies/roster.h"

#include "session/vellicor_game.h"

namespace vellicor {
// TODO(enemies): paths, volleys and drawings.

SnowDrifter::SnowDrifter(double x_, double y_, Random& rng)
    : Enemy(x_, y_, 18, 4, 150), ax(x_), ay(y_), fire(rng.randint(40, 80)) {}
void SnowDrifter::update(VellicorGame& game) { Enemy::update(game); }
void SnowDrifter::draw(Canvas&, Shake) const {}
void SnowDrifter::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

ShieldNode::ShieldNode(double x_, double y_, double phase_)
    : Enemy(x_, y_, 24, 10, 360), center_x(x_), center_y(y_), phase(phase_), fire(24) {}
void ShieldNode::update(VellicorGame& game) { Enemy::update(game); }
void ShieldNode::draw(Canvas&, Shake) const {}
void ShieldNode::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  center_x = map(center_x);
}

ArcCaster::ArcCaster(double x_, double y_) : Enemy(x_, y_, 20, 6, 260), ax(x_), ay(y_), fire(34) {}
void ArcCaster::update(VellicorGame& game) { Enemy::update(game); }
void ArcCaster::draw(Canvas&, Shake) const {}
void ArcCaster::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

PetalWeaver::PetalWeaver(double x_, double y_, double phase_)
    : Enemy(x_, y_, 22, 8, 320), ax(x_), ay(y_), phase(phase_), fire(24), spin(phase_ * 90) {}
void PetalWeaver::update(VellicorGame& game) { Enemy::update(game); }
void PetalWeaver::draw(Canvas&, Shake) const {}
void PetalWeaver::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

LanceArray::LanceArray(double x_, double y_)
    : Enemy(x_, y_, 24, 12, 440), ax(x_), ay(y_), fire(18), mode(0) {}
void LanceArray::update(VellicorGame& game) { Enemy::update(game); }
void LanceArray::draw(Canvas&, Shake) const {}
void LanceArray::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

BlueNova::BlueNova(double x_, double y_, Random& rng)
    : Enemy(x_, y_, 20, 7, 240), ax(x_), ay(y_), fire(24), spin(rng.uniform(0.0, 360.0)) {}
void BlueNova::update(VellicorGame& game) { Enemy::update(game); }
void BlueNova::draw(Canvas&, Shake) const {}
void BlueNova::remap_horizontal(double (*map)(double)) {
  Enemy::remap_horizontal(map);
  ax = map(ax);
}

}  // namespace vellicor
