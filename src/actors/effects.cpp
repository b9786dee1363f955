#include "actors/effects.h"

#include <cmath>

#include "core/det_math.h"
#include "session/vellicor_game.h"

namespace vellicor {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DAMPING = 0.985;       // per frame, applied after the move
constexpr double PARTICLE_FADE = 36.0;  // life at which a particle would show its full colour
constexpr double TEXT_FADE = 45.0;      // life of a score text: starts at full colour
constexpr int RING_COUNT = 16;
constexpr double RING_SPEED = 1.6;  // px per frame, outward
constexpr int RING_LIFE = 20;
constexpr int RING_RADIUS = 2;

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

void VellicorGame::spawn_burst(double x, double y, Rgb color, int count, double speed) {
  for (int i = 0; i < count; ++i) {
    // One draw per statement, in this order: the sequence is part of the game's determinism.
    const double angle = rng.uniform() * 2.0 * PI;
    const double speed_drawn = rng.uniform(1.0, speed);
    const int life = rng.randint(18, 34);
    const int radius = rng.randint(2, 4);
    particles.push_back(Particle{x, y, det::cos(angle) * speed_drawn, det::sin(angle) * speed_drawn,
                                 life, color, radius});
  }
}

void VellicorGame::spawn_ring(double x, double y, Rgb color, int radius) {
  // Starts right of the centre and goes clockwise on screen (y grows downward). Nothing random.
  for (int i = 0; i < RING_COUNT; ++i) {
    const double angle = static_cast<double>(i) / RING_COUNT * (2.0 * PI);
    const double cx = det::cos(angle);
    const double cy = det::sin(angle);
    particles.push_back(Particle{x + cx * radius, y + cy * radius, cx * RING_SPEED, cy * RING_SPEED,
                                 RING_LIFE, color, RING_RADIUS});
  }
}

}  // namespace vellicor
