// The session's rules of contact and reward: the combo multiplier, scored events, grazes and the
// four collision passes.
#include <algorithm>
#include <string>

#include "session/vellicor_game.h"

namespace vellicor {

namespace {

constexpr Rgb SCORE_TEXT{240, 245, 255};
constexpr Rgb GRAZE_TEXT{220, 240, 255};
constexpr Rgb PARRY_FX{140, 250, 255};
constexpr Rgb LASER_PARRY_FX{130, 250, 255};
constexpr Rgb WHITE{255, 255, 255};
constexpr int COMBO_MAX = 99;

int raise_combo(int combo, int by) {
  return std::min(COMBO_MAX, combo + by);
}

}  // namespace

double combo_multiplier(int combo) {
  return 1.0 + std::min(2.5, combo * 0.08);
}

void VellicorGame::add_score(std::int64_t amount, double x, double y, const std::string& label) {
  // Truncated toward zero: 90 at combo 2 is 104 (104.4), not 105.
  const std::int64_t total = static_cast<std::int64_t>(amount * combo_multiplier(combo));
  score += total;
  texts.push_back(FloatingText{label.empty() ? "+" + std::to_string(total) : label, x, y, -0.45, 45,
                               SCORE_TEXT});
  if (score > high_score) {
    high_score = score;
    save_high_score();
  }
}

void VellicorGame::handle_graze() {
  for (Projectile& p : enemy_projectiles) {
    if (!p.alive || p.grazed) continue;
    const bool near = circle_hit(p.x, p.y, p.radius, player.x, player.y, player.radius + 28);
    const bool strikes = circle_hit(p.x, p.y, p.radius, player.x, player.y, player.hit_radius);
    if (!near || strikes) continue;
    p.grazed = true;
    graze += 1;
    combo = raise_combo(combo, 1);
    combo_timer = 180;
    // Straight into the score: no multiplier, and no high-score check or save until the next
    // add_score (or the victory) — high_score may lag behind score meanwhile.
    score += 15;
    texts.push_back(FloatingText{"GRAZE +15", p.x, p.y, -0.3, 30, GRAZE_TEXT});
  }
}

void VellicorGame::handle_collisions() {
  // Index loops throughout: nothing here adds projectiles, enemies or lasers, but a reference
  // held across a hook call (save_high_score) should not depend on that.

  // Pass 1: enemy bullets against the ship, parry before strike. The parry circle contains the
  // strike circle, so a bullet that would strike an open window is parried instead.
  for (size_t i = 0; i < enemy_projectiles.size(); ++i) {
    Projectile& p = enemy_projectiles[i];
    if (!p.alive || p.team != Team::enemy) continue;
    if (player.is_parrying() &&
        circle_hit(p.x, p.y, p.radius, player.x, player.y, player.parry_radius())) {
      // Back at the shooter while it lives, otherwise 20 steps back along its own path.
      double tx = p.x - 20 * p.vx;
      double ty = p.y - 20 * p.vy;
      if (p.source && p.source->alive) {
        tx = p.source->x;
        ty = p.source->y;
      }
      p.reflect_toward(tx, ty);
      player.on_parry_success();
      parry_chain += 1;
      combo = raise_combo(combo, 2);
      combo_timer = 240;
      const double px = p.x;
      const double py = p.y;
      add_score(80 + 10 * parry_chain, px, py, "PARRY");
      spawn_burst(px, py, PARRY_FX, 10, 3.4);
      spawn_ring(player.x, player.y, PARRY_FX, 24);
      sounds.play(sounds.parry_success);
    } else if (circle_hit(p.x, p.y, p.radius, player.x, player.y, player.hit_radius)) {
      // Removed and the chain broken even when the ship is invulnerable; take_damage then does
      // nothing else.
      p.alive = false;
      parry_chain = 0;
      player.take_damage(p.damage, *this);
    }
  }

  // Pass 2: the ship's shots, then reflected bullets (including those reflected in pass 1),
  // against enemies. One projectile strikes at most the first live enemy it touches.
  const size_t shots = player_projectiles.size();
  const size_t total = shots + enemy_projectiles.size();
  for (size_t i = 0; i < total; ++i) {
    Projectile& p = i < shots ? player_projectiles[i] : enemy_projectiles[i - shots];
    if (!p.alive || (p.team != Team::player && p.team != Team::reflected)) continue;
    for (size_t j = 0; j < enemies.size(); ++j) {
      const std::shared_ptr<Enemy> enemy = enemies[j];
      if (!enemy->alive || !circle_hit(p.x, p.y, p.radius, enemy->x, enemy->y, enemy->radius)) {
        continue;
      }
      p.alive = false;
      const bool destroyed = enemy->hit(p.damage);
      const bool reflected = p.team == Team::reflected;
      if (reflected) enemy->parry_stun(enemy->is_boss ? 80 : 36);  // also on the killing blow
      spawn_burst(p.x, p.y, p.color, 8, 3.0);
      sounds.play(sounds.hit);
      if (destroyed) {
        combo = raise_combo(combo, 3);
        combo_timer = 300;
        // The label shows the bonus before the multiplier.
        const std::int64_t bonus =
            static_cast<std::int64_t>(enemy->score) + 2 * graze + 12 * parry_chain;
        add_score(bonus, enemy->x, enemy->y, "BREAK " + std::to_string(bonus));
        spawn_burst(enemy->x, enemy->y, WHITE, 28, 5.2);
      } else {
        add_score(reflected ? 30 : 12, enemy->x, enemy->y);
      }
      break;
    }
  }

  // Pass 3: boss lasers against the ship's hit rectangle.
  for (size_t i = 0; i < lasers.size(); ++i) {
    LaserBeam& laser = lasers[i];
    // A beam takes its origin from its owner; one made without an owner is nowhere.
    if (!laser.owner || !laser.alive || !laser.active() || !laser.collides(player.rect())) continue;
    if (player.is_parrying() && !laser.parried) {
      laser.parried = true;
      laser.alive = false;
      // Stun first, then the 8 points. A kill by these points earns nothing more here: no
      // bonus, no combo raise, no BREAK text. The owner may already be dead; that changes
      // nothing visible.
      laser.owner->parry_stun(110);
      laser.owner->hit(8);
      player.on_parry_success();
      combo = raise_combo(combo, 5);
      combo_timer = 360;
      parry_chain += 2;
      add_score(420, player.x, player.y - 30, "LASER PARRY");
      spawn_burst(player.x, player.y, LASER_PARRY_FX, 22, 4.8);
      spawn_ring(player.x, player.y, LASER_PARRY_FX, 54);
      sounds.play(sounds.parry_success);
    } else {
      // The beam stays and strikes again on later updates of contact.
      parry_chain = 0;
      player.take_damage(2, *this);
    }
  }

  // Pass 4: enemy bodies against the ship. The chain is kept.
  for (size_t i = 0; i < enemies.size(); ++i) {
    const Enemy& enemy = *enemies[i];
    if (enemy.alive &&
        circle_hit(enemy.x, enemy.y, enemy.radius, player.x, player.y, player.hit_radius + 3)) {
      player.take_damage(1, *this);
    }
  }
}

}  // namespace vellicor
