// The base of every enemy: path counter, health, hit flash and stun.
#pragma once

#include <memory>

#include "core/playfield.h"
#include "draw/canvas.h"

namespace vellicor {

class World;

// Enemies live in the session's list as shared pointers, and their bullets and lasers hold
// shared pointers back to them (enable_shared_from_this), so a dead enemy stays readable while
// anything still refers to it. Enemies hold no projectiles: no cycles.
class Enemy : public std::enable_shared_from_this<Enemy> {
 public:
  Enemy(double x, double y, int radius, int hp, int score);
  virtual ~Enemy() = default;

  // One frame: time + 1, and the flash and stun count down. Every type runs this first.
  virtual void update(World& world);
  // Applies damage and starts the white flash; true when this leaves the enemy dead.
  bool hit(int damage);
  // Stuns for at least `frames` frames; never shortens a running stun.
  void parry_stun(int frames);
  virtual void draw(Canvas& surface, Shake shake) const = 0;
  // The small health bar under the enemy, shown once it has lost health.
  void draw_bar(Canvas& surface, Shake shake) const;

  // Maps every horizontal coordinate the type has (x, then the anchor `ax` or orbit centre
  // `center_x`) through `map`. The story uses it to move window x into the playfield.
  virtual void remap_horizontal(double (*map)(double));

  double x, y;  // centre, window pixels; rewritten by every update from the type's path
  int radius;   // collision radius
  int hp;       // dead at 0 or below (can go negative)
  int hp_max;
  int score;  // base score of a kill
  bool alive = true;
  int time = 0;       // updates since creation; drives the path
  int hit_flash = 0;  // frames of white body flash left
  int stun = 0;       // frames of stun left; while above 0 after the base update, no fire countdown
  bool is_boss = false;
};

}  // namespace vellicor
