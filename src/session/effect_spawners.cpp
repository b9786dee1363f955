// The session's effect spawners: particle bursts and rings, appended to `particles`. A burst
// draws from the program's generator; a ring draws nothing.
#include "core/det_math.h"
#include "session/vellicor_game.h"

namespace vellicor {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int RING_COUNT = 16;
constexpr double RING_SPEED = 1.6;  // px per frame, outward
constexpr int RING_LIFE = 20;
constexpr int RING_RADIUS = 2;

}  // namespace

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
