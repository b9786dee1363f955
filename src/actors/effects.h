// Visual feedback that takes part in no collision: particles and rising texts. Plain values; the
// session spawns them (spawn_burst, spawn_ring: session/effect_spawners.cpp).
#pragma once

#include <string>

#include "core/playfield.h"
#include "draw/canvas.h"
#include "platform/font.h"

namespace vellicor {

struct Particle {
  double x, y;    // centre, window pixels
  double vx, vy;  // displacement per frame; damped by 0.985 after each move
  int life;       // frames left; removed at 0 or below
  Rgb color;      // full colour; drawn darkened by life / 36
  int radius;

  void update();
  void draw(Canvas& surface, Shake shake) const;
};

struct FloatingText {
  std::string text;
  double x, y;  // centre of the rendered text
  double vy;    // negative: rises
  int life;     // frames left; removed at 0 or below
  Rgb color;    // full colour; drawn darkened by life / 45

  void update();
  void draw(Canvas& surface, const Font& font, Shake shake) const;
};

// `color` scaled toward black by `factor` clamped to [0, 1], each channel truncated.
Rgb darken(Rgb color, double factor);

// A drawn coordinate: truncated toward zero to whole pixels. A real outside int's range (or NaN,
// from a broken enemy path) cannot be cast, so it is first pinned far off screen, where every
// draw and segment test clips it.
int to_pixel(double v);

}  // namespace vellicor
