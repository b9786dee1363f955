#include "session/collisions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "session/levels.h"
#include "session/vellicor_game.h"

// Index loops throughout: nothing here adds projectiles, enemies or lasers, but a reference held
// across a hook call (save_high_score, inside add_score) should not depend on that.

namespace vellicor {

namespace {

constexpr Rgb PARRY_FX{140, 250, 255};
constexpr Rgb LASER_PARRY_FX{130, 250, 255};
constexpr Rgb WHITE{255, 255, 255};

}  // namespace

void VellicorGame::handle_collisions() {
  enemy_bullets_against_ship(*this);
  shots_against_enemies(*this);
  lasers_against_ship(*this);
  enemy_bodies_against_ship(*this);
}

void enemy_bullets_against_ship(VellicorGame& game) {
  Player& player = game.player;
  // The parry circle contains the strike circle, so a bullet that would strike an open window is
  // parried instead.
  for (size_t i = 0; i < game.enemy_projectiles.size(); ++i) {
    Projectile& p = game.enemy_projectiles[i];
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
      p.reflect_toward(tx, ty, game.numbers().reflect_extra_damage);
      player.on_parry_success();
      game.parry_chain += 1;
      game.parries += 1;
      game.longest_chain = std::max(game.longest_chain, game.parry_chain);
      game.combo = raise_combo(game.combo, 2);
      game.combo_timer = 240;
      const double px = p.x;
      const double py = p.y;
      game.add_score(80 + 10 * game.parry_chain, px, py, "PARRY");
      game.spawn_burst(px, py, PARRY_FX, 10, 3.4);
      game.spawn_ring(player.x, player.y, PARRY_FX, 24);
      game.sounds.play(game.sounds.parry_success);
    } else if (circle_hit(p.x, p.y, p.radius, player.x, player.y, player.hit_radius)) {
      // Removed and the chain broken even when the ship is invulnerable; take_damage then does
      // nothing else.
      p.alive = false;
      game.parry_chain = 0;
      player.take_damage(p.damage, game);
    }
  }
}

void shots_against_enemies(VellicorGame& game) {
  // One projectile strikes at most the first live enemy it touches.
  const size_t shots = game.player_projectiles.size();
  const size_t total = shots + game.enemy_projectiles.size();
  for (size_t i = 0; i < total; ++i) {
    Projectile& p = i < shots ? game.player_projectiles[i] : game.enemy_projectiles[i - shots];
    if (!p.alive || (p.team != Team::player && p.team != Team::reflected)) continue;
    for (size_t j = 0; j < game.enemies.size(); ++j) {
      const std::shared_ptr<Enemy> enemy = game.enemies[j];
      if (!enemy->alive || !circle_hit(p.x, p.y, p.radius, enemy->x, enemy->y, enemy->radius)) {
        continue;
      }
      p.alive = false;
      const bool destroyed = enemy->hit(p.damage);
      const bool reflected = p.team == Team::reflected;
      if (reflected) {  // also on the killing blow
        const LevelTable& numbers = game.numbers();
        enemy->parry_stun(enemy->is_boss ? numbers.reflected_stun_boss : numbers.reflected_stun);
      }
      game.spawn_burst(p.x, p.y, p.color, 8, 3.0);
      game.sounds.play(game.sounds.hit);
      if (destroyed) {
        game.combo = raise_combo(game.combo, 3);
        game.combo_timer = 300;
        // The label shows the bonus before the multiplier.
        const std::int64_t bonus =
            static_cast<std::int64_t>(enemy->score) + 2 * game.graze + 12 * game.parry_chain;
        game.add_score(bonus, enemy->x, enemy->y, "BREAK " + std::to_string(bonus));
        game.spawn_burst(enemy->x, enemy->y, WHITE, 28, 5.2);
      } else {
        game.add_score(reflected ? 30 : 12, enemy->x, enemy->y);
      }
      break;
    }
  }
}

void lasers_against_ship(VellicorGame& game) {
  Player& player = game.player;
  for (size_t i = 0; i < game.lasers.size(); ++i) {
    LaserBeam& laser = game.lasers[i];
    // A beam takes its origin from its owner; one made without an owner is nowhere.
    if (!laser.owner || !laser.alive || !laser.active() || !laser.collides(player.rect())) continue;
    if (player.is_parrying() && !laser.parried) {
      laser.parried = true;
      laser.alive = false;
      // Stun first, then the 8 points. A kill by these points earns nothing more here: no
      // bonus, no combo raise, no BREAK text. The owner may already be dead; that changes
      // nothing visible.
      laser.owner->parry_stun(game.numbers().laser_parry_stun);
      laser.owner->hit(game.numbers().laser_parry_damage);
      player.on_parry_success();
      game.combo = raise_combo(game.combo, 5);
      game.combo_timer = 360;
      game.parry_chain += 2;
      game.parries += 1;
      game.longest_chain = std::max(game.longest_chain, game.parry_chain);
      game.add_score(420, player.x, player.y - 30, "LASER PARRY");
      game.spawn_burst(player.x, player.y, LASER_PARRY_FX, 22, 4.8);
      game.spawn_ring(player.x, player.y, LASER_PARRY_FX, 54);
      game.sounds.play(game.sounds.parry_success);
    } else {
      // The beam stays and strikes again on later updates of contact.
      game.parry_chain = 0;
      player.take_damage(2, game);
    }
  }
}

void enemy_bodies_against_ship(VellicorGame& game) {
  // The chain is kept.
  Player& player = game.player;
  for (size_t i = 0; i < game.enemies.size(); ++i) {
    const Enemy& enemy = *game.enemies[i];
    if (enemy.alive &&
        circle_hit(enemy.x, enemy.y, enemy.radius, player.x, player.y, player.hit_radius + 3)) {
      player.take_damage(1, game);
    }
  }
}

}  // namespace vellicor
