#include "actors/effects.h"

#include "session/vellicor_game.h"

namespace vellicor {

Rgb darken(Rgb color, double) { return color; }  // TODO(actors)
void Particle::update() {}                       // TODO(actors)
void Particle::draw(Canvas&, Shake) const {}     // TODO(actors)
void FloatingText::update() {}                   // TODO(actors)
void FloatingText::draw(Canvas&, const Font&, Shake) const {}  // TODO(actors)
void VellicorGame::spawn_burst(double, double, Rgb, int, double) {}  // TODO(actors)
void VellicorGame::spawn_ring(double, double, Rgb, int) {}           // TODO(actors)

}  // namespace vellicor
