// The boss's laser beams: a warning line, then a burning beam from the owner's current position.
#pragma once

#include <memory>

#include "core/playfield.h"
#include "draw/canvas.h"

namespace vellicor {

class Enemy;

struct LaserBeam {
  LaserBeam(std::shared_ptr<Enemy> owner, double angle_deg, int width, int warn_frames,
            int active_frames);

  // Whose current position is the origin; shared so that a beam keeps burning from its dead
  // owner's last position.
  std::shared_ptr<Enemy> owner;
  double angle_deg;   // fixed for the beam's life
  int width;          // collision margin, and drawn width at the start of the active phase
  int timer;          // frames left to live: warn + active at creation
  int active_frames;  // length of the active phase
  bool alive = true;
  bool parried = false;
  int length = 1600;  // origin to far end, pixels

  bool active() const { return timer <= active_frames; }
  void update();
  // Whether the centre line crosses `rect` grown by 2 x width each way (keeping its centre).
  bool collides(IRect rect) const;
  // Thickness of the middle line while active: width scaled by the share of the active phase
  // left, never below 5 px (18 at the start of a boss beam, 5 from timer 7 down).
  int drawn_width() const;
  void draw(Canvas& surface, Shake shake) const;
};

}  // namespace vellicor
