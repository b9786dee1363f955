/*
 * Converts between degrees and vectors, tests circles for overlap and builds star outlines, taking
 * its trigonometry and lengths from det so that results repeat bit for bit across machines.
 */
#include "core/playfield.h"

#include <algorithm>
#include <cmath>

#include "core/det_math.h"

namespace vellicor {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
}  // namespace

double clamp(double value, double low, double high) {
  // A NaN value comes out as `high` when low <= high, because std::min keeps its first argument if
  // the comparison fails.
  return std::max(low, std::min(high, value));
}

Vec2 normalize(double x, double y, Vec2 fallback) {
  const double length = det::hypot(x, y);
  if (length < 1e-06) return fallback;
  return {x / length, y / length};
}

Vec2 vec_from_angle(double angle, double speed) {
  const double rad = angle * DEG;
  return {det::cos(rad) * speed, det::sin(rad) * speed};
}

double angle_to(double ax, double ay, double bx, double by) {
  return det::atan2(by - ay, bx - ax) / DEG;
}

bool circle_hit(double ax, double ay, double ar, double bx, double by, double br) {
  const double dx = ax - bx;
  const double dy = ay - by;
  const double reach = ar + br;
  return dx * dx + dy * dy <= reach * reach;
}

std::vector<PointF> star_points(double cx, double cy, double outer_r, double inner_r, int points,
                                double rotation) {
  std::vector<PointF> out;
  // A negative count would turn into a huge size_t; with zero or fewer points the loop never runs,
  // so nothing divides by zero.
  out.reserve(static_cast<size_t>(std::max(0, 2 * points)));
  for (int i = 0; i < 2 * points; ++i) {
    // With 5 points and rotation -90, i = 1 gives -54 degrees, an inner vertex.
    const double angle = (rotation + i * 180.0 / points) * DEG;
    const double r = (i % 2 == 0) ? outer_r : inner_r;
    out.push_back({cx + det::cos(angle) * r, cy + det::sin(angle) * r});
  }
  return out;
}

double wrap_degrees(double angle) {
  // fmod keeps the sign of `angle`: -450 leaves -90, which the next step lifts to 270.
  double r = std::fmod(angle, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0) r -= 360.0;  // fmod of a tiny negative can round up to 360
  return r;
}

}  // namespace vellicor
