// Window and playfield geometry, and the small vector helpers every actor shares.
// Coordinates are window pixels (origin top left, y down); angles are degrees, 0 pointing right
// and 90 down the screen.
#pragma once

#include <utility>
#include <vector>

#include "core/types.h"

namespace vellicor {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int FPS = 60;  // all game timing is counted in frames of this rate

constexpr int PLAYFIELD_LEFT = 380;
constexpr int PLAYFIELD_TOP = 24;
constexpr int PLAYFIELD_WIDTH = 520;
constexpr int PLAYFIELD_HEIGHT = HEIGHT - 2 * PLAYFIELD_TOP;  // same margin above and below
constexpr int PLAYFIELD_RIGHT = PLAYFIELD_LEFT + PLAYFIELD_WIDTH;
constexpr int PLAYFIELD_BOTTOM = PLAYFIELD_TOP + PLAYFIELD_HEIGHT;
constexpr double PLAYFIELD_CENTER_X = PLAYFIELD_LEFT + PLAYFIELD_WIDTH * 0.5;
constexpr IRect PLAYFIELD_RECT{PLAYFIELD_LEFT, PLAYFIELD_TOP, PLAYFIELD_WIDTH, PLAYFIELD_HEIGHT};

// The screen offset added to every drawn position. The session always passes (0, 0).
struct Shake {
  int x = 0;
  int y = 0;
};

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

// max(low, min(high, value)); low wins when low > high.
double clamp(double value, double low, double high);
// (x, y) scaled to unit length, or `fallback` unchanged when the length is below 1e-6.
Vec2 normalize(double x, double y, Vec2 fallback = {0.0, 0.0});
// Velocity of the given speed in the direction `angle` (degrees).
Vec2 vec_from_angle(double angle, double speed);
// Direction from A to B in degrees, in (-180, 180]; 0 for equal points.
double angle_to(double ax, double ay, double bx, double by);
// True when the circles touch or overlap (squared distance <= (ar + br)^2).
bool circle_hit(double ax, double ay, double ar, double bx, double by, double br);
// 2 x points vertices of a star, alternating outer and inner radius, starting with an outer
// vertex at `rotation` degrees, 180 / points degrees apart.
std::vector<PointF> star_points(double cx, double cy, double outer_r, double inner_r,
                                int points = 5, double rotation = -90.0);

// Reduces degrees into [0, 360) with a non-negative remainder.
double wrap_degrees(double angle);

}  // namespace vellicor
