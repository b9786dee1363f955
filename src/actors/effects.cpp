#include "actors/effects.h"

namespace vellicor {

namespace {

constexpr double DAMPING = 0.985;       // per frame, applied after the move
constexpr double PARTICLE_FADE = 36.0;  // life at which a particle would show its full colour
constexpr double TEXT_FADE = 45.0;      // life of a score text: starts at full colour

}  // namespace

Rgb darken(Rgb color, double factor) {
  const double f = clamp(factor, 0.0, 1.0);
  return {static_cast<int>(color.r * f), static_cast<int>(color.g * f),
          static_cast<int>(color.b * f)};
}

int to_pixel(double v) {
  return static_cast<int>(clamp(v, -1e6, 1e6));
}

void Particle::update() {
  x += vx;
  y += vy;
  vx *= DAMPING;
  vy *= DAMPING;
  life -= 1;
}

void Particle::draw(Canvas& surface, Shake shake) const {
  surface.fill_circle(to_pixel(x + shake.x), to_pixel(y + shake.y), radius,
                      darken(color, life / PARTICLE_FADE));
}

void FloatingText::update() {
  y += vy;
  life -= 1;
}

void FloatingText::draw(Canvas& surface, const Font& font, Shake shake) const {
  draw_text_centered(surface, font, text, darken(color, life / TEXT_FADE), x + shake.x,
                     y + shake.y);
}

}  // namespace vellicor
