// The player's ship: movement, dash, parry window, volleys, health and timers.
#pragma once

#include <vector>

#include "actors/projectile.h"
#include "core/playfield.h"
#include "draw/canvas.h"
#include "input/action_frame.h"

namespace vellicor {

class World;

// Controls pressed in this update and not held in the previous one: the session's edge
// detection, which the ship's update reads.
struct JustPressed {
  bool parry = false;
  bool dash = false;
};

class Player {
 public:
  struct TrailPoint {
    double x, y;
    int life;
  };

  Player() = default;

  double x = WIDTH * 0.5;  // centre, window pixels
  double y = HEIGHT - 110;
  int radius = 16;     // body; grazes count within radius + 28
  int hit_radius = 5;  // half the side of rect()
  int hp_max = 12;
  int hp = 12;                    // never below 0
  int parry_timer = 0;            // frames left in the open parry window
  int parry_cooldown = 0;         // frames to wait, counted after a window has closed
  int parry_recast = 0;           // frames to wait, counted from the start of the last parry
  int parry_window = 13;          // length of a new window
  int shot_cooldown = 0;          // frames until the next volley
  int dash_cooldown = 0;          // frames until the next dash
  int invuln = 0;                 // frames of invulnerability left
  bool focus = false;             // focus control held at the last update
  std::vector<TrailPoint> trail;  // after-images, oldest first
  Vec2 dir{0.0, -1.0};            // unit vector of the last direction moved; the dash direction
  double speed_scale = 1.0;
  double focus_scale = 1.0;
  int shot_damage = 1;
  int shot_cooldown_delta = 0;
  int focus_cooldown_delta = 0;
  int parry_radius_bonus = 0;

  IRect rect() const;  // 10 x 10 hit rectangle about the centre
  int parry_radius() const { return 40 + parry_radius_bonus; }
  bool is_parrying() const { return parry_timer > 0; }

  // One frame; returns the shots fired, in firing order.
  // `input` is the session's actions for this update (control_down reads it).
  std::vector<Projectile> update(const ActionFrame& input, const JustPressed& just, World& world);
  void take_damage(int amount, World& world);
  void on_parry_success() { parry_timer += 5; }
  // As designed; while focused and with `focus_marker` (the session's choice) the hull is dimmer
  // and the hit circle is drawn over it. Without the marker a focused ship is drawn as designed,
  // exactly as an unfocused one.
  void draw(Canvas& surface, Shake shake, bool focus_marker = true) const;
};

}  // namespace vellicor
