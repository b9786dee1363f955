// The run as the ship and the enemies see it: the few things their updates may read or do. The
// session implements it and passes itself to every actor's update; actors and enemies never see
// the session's own header.
#pragma once

#include "actors/laser_beam.h"
#include "actors/projectile.h"
#include "core/playfield.h"
#include "input/action.h"
#include "input/action_frame.h"
#include "presentation/sound_bank.h"

namespace vellicor {

class World {
 public:
  // True when `action` is held in `input` (this update's actions).
  virtual bool control_down(const ActionFrame& input, Action action) const = 0;
  // The run's sounds; actors play them through it.
  virtual const SoundBank& sound_bank() const = 0;
  // `count` particles of random direction and speed (1 to `speed` px per frame) from (x, y).
  virtual void spawn_burst(double x, double y, Rgb color, int count, double speed) = 0;
  // Sixteen particles on a circle of `radius` about (x, y), moving outward.
  virtual void spawn_ring(double x, double y, Rgb color, int radius) = 0;
  // Ends the combo at once: the combo and its timer drop to 0 (a strike on the ship).
  virtual void break_combo() = 0;
  // The ship's centre, window pixels: what enemies aim at.
  virtual Vec2 ship_position() const = 0;
  // Appends an enemy bullet; it moves in the update it was fired in.
  virtual void fire_bullet(Projectile bullet) = 0;
  // Appends a boss laser.
  virtual void fire_laser(LaserBeam beam) = 0;

 protected:
  World() = default;
  ~World() = default;  // never deleted through this interface
};

}  // namespace vellicor
