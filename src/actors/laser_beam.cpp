#include "actors/laser_beam.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "actors/effects.h"
#include "core/det_math.h"
#include "enemies/enemy.h"

namespace vellicor {

namespace {

constexpr double PI = 3.14159265358979323846;

constexpr Rgb WARNING_COLOR{255, 200, 200};
constexpr Rgb BEAM_OUTER{255, 110, 110};
constexpr Rgb BEAM_MIDDLE{255, 220, 220};
constexpr Rgb BEAM_CORE{255, 255, 255};

struct Segment {
  int x1, y1, x2, y2;
};

// Origin at the owner's position as it stands now, far end `length` px along the angle; every
// coordinate truncated toward zero. A dead owner's position no longer changes, so its beams keep
// burning from where it died.
Segment beam_segment(const Enemy& owner, double angle_deg, int length, Shake shake) {
  const double rad = angle_deg * PI / 180.0;
  return {to_pixel(owner.x + shake.x), to_pixel(owner.y + shake.y),
          to_pixel(owner.x + det::cos(rad) * length + shake.x),
          to_pixel(owner.y + det::sin(rad) * length + shake.y)};
}

}  // namespace

LaserBeam::LaserBeam(std::shared_ptr<Enemy> owner_, double angle_deg_, int width_, int warn_frames,
                     int active_frames_)
    : owner(std::move(owner_)),
      angle_deg(angle_deg_),
      width(width_),
      timer(warn_frames + active_frames_),
      active_frames(active_frames_) {}

void LaserBeam::update() {
  timer -= 1;
  if (timer <= 0) alive = false;
}

bool LaserBeam::collides(IRect rect) const {
  if (!owner) return false;  // a beam without an origin burns nowhere
  const Segment s = beam_segment(*owner, angle_deg, length, Shake{});
  // The margin is the full width for the whole active phase, though the drawn beam narrows.
  return segment_hits_rect(inflate(rect, 2 * width, 2 * width), s.x1, s.y1, s.x2, s.y2);
}

int LaserBeam::drawn_width() const {
  const double share = static_cast<double>(timer) / std::max(1, active_frames);
  return std::max(5, static_cast<int>(width * share));
}

void LaserBeam::draw(Canvas& surface, Shake shake) const {
  if (!owner) return;
  const Segment s = beam_segment(*owner, angle_deg, length, shake);
  if (!active()) {
    surface.line(s.x1, s.y1, s.x2, s.y2, 2, WARNING_COLOR);
    return;
  }
  const int w = drawn_width();
  surface.line(s.x1, s.y1, s.x2, s.y2, w + 10, BEAM_OUTER);
  surface.line(s.x1, s.y1, s.x2, s.y2, w, BEAM_MIDDLE);
  surface.line(s.x1, s.y1, s.x2, s.y2, std::max(1, w / 3), BEAM_CORE);
}

}  // namespace vellicor
