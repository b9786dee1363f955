// Round bullets (the ship's shots, enemy bullets, reflected bullets) and the boss's laser beams.
#pragma once

#include <memory>

#include "core/playfield.h"
#include "platform/canvas.h"

namespace vellicor {

class Enemy;

// Who a projectile belongs to. An "enemy" bullet becomes "reflected" once, when parried.
enum class Team { player, enemy, reflected };

const char* team_name(Team team);  // "player", "enemy", "reflected"

struct Projectile {
  Projectile(double x, double y, double vx, double vy, int radius, int damage, Team team, Rgb color,
             std::shared_ptr<Enemy> source = nullptr);

  double x, y;    // centre, window pixels
  double vx, vy;  // displacement per frame, pixels
  int radius;     // pixels; drawing and every circle test
  int damage;
  Team team;
  Rgb color;
  // The enemy that fired it; shared so that it stays readable (position, alive) after the enemy
  // has left the session's list — reflections aim at it.
  std::shared_ptr<Enemy> source;
  bool alive = true;
  int age = 0;        // updates undergone
  int max_age = 500;  // expires on the update after this many
  bool grazed = false;

  // One frame of motion and ageing; dies outside the playfield grown by 120 px on every side.
  void update();
  // Turns toward (tx, ty) (straight up when that is where it is), speeds up to
  // max(9.5, 1.7 x speed), gains 3 damage, joins "reflected" and turns cyan.
  void reflect_toward(double tx, double ty);
  // Pulsing glow, body and white core. `frame` is the session frame (0 throughout a session).
  void draw(Canvas& surface, int frame, Shake shake) const;
};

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
