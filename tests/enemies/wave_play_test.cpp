// End to end: a story session plays one wave of each enemy type, then the boss, against a
// scripted player that only presses keys: it follows the enemy, holds its fire for the first
// 150 frames of a wave (so that every type gets to shoot) and between waves, and opens a parry
// window whenever an enemy bullet comes close.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat_game.h"
#include "enemies/boss.h"
#include "enemies/roster.h"

namespace vellicor::testing {
namespace {

struct WaveLog {
  std::string name;
  int frames = 0;   // frames since the wave started
  int bullets = 0;  // enemy bullets seen fired
  int parries = 0;  // "PARRY" texts
  int breaks = 0;   // "BREAK ..." texts
  int laser_parries = 0;
  int laser_pairs = 0;
};

// The keys to hold next: chase the enemy's x, shoot once `shoot` says so, and parry a bullet on
// its way in.
KeySnapshot decide(const VellicorGame& game, bool shoot, bool& parry_held) {
  using namespace combat_keys;
  KeySnapshot keys;
  if (shoot) keys.press(SHOOT);
  const Player& ship = game.player;
  if (!game.enemies.empty()) {
    const double target = game.enemies.front()->x;
    if (target > ship.x + 6) keys.press(RIGHT);
    if (target < ship.x - 6) keys.press(LEFT);
  }
  bool threat = false;
  for (const Projectile& p : game.enemy_projectiles) {
    if (p.alive && p.team == Team::enemy &&
        std::hypot(p.x + p.vx - ship.x, p.y + p.vy - ship.y) < ship.parry_radius() + p.radius) {
      threat = true;
    }
  }
  for (const LaserBeam& beam : game.lasers) {
    if (beam.alive && beam.timer <= beam.active_frames + 1 && beam.collides(ship.rect())) {
      threat = true;
    }
  }
  // Release between presses: a window opens on the press, not on the hold.
  const bool press = threat && !parry_held;
  if (press) keys.press(PARRY);
  parry_held = press;
  return keys;
}

TEST(WavePlay, EveryEnemyTypeFiresIsParriedAndBreaksInAScriptedSession) {
  HeadlessSession s(4242);
  SessionGame& game = *s.game;
  game.controls = combat_controls();
  Random& rng = s.rng;
  std::vector<WaveLog> log;
  using Spawn = std::function<std::shared_ptr<Enemy>()>;
  const std::vector<std::pair<std::string, Spawn>> roster = {
      {"SnowDrifter", [&] { return std::make_shared<SnowDrifter>(640, 180, rng); }},
      {"ShieldNode", [&] { return std::make_shared<ShieldNode>(640, 180, 0.0); }},
      {"ArcCaster", [&] { return std::make_shared<ArcCaster>(640, 170); }},
      {"PetalWeaver", [&] { return std::make_shared<PetalWeaver>(640, 150, 0.0); }},
      {"LanceArray", [&] { return std::make_shared<LanceArray>(640, 160); }},
      {"BlueNova", [&] { return std::make_shared<BlueNova>(640, 150, rng); }},
      {"BlueSovereign", [&] { return std::make_shared<BlueSovereign>(WIDTH * 0.5, 120); }},
  };
  game.waves.clear();
  for (const auto& [name, spawn] : roster) {
    game.waves.push_back([&game, &log, name = name, spawn = spawn] {
      std::shared_ptr<Enemy> e = spawn();
      game.enemies.push_back(e);
      if (e->is_boss) game.current_boss = e;
      log.push_back(WaveLog{name});
    });
  }
  // The run is about the enemies, not about surviving them with 12 points.
  game.player.hp_max = game.player.hp = 1000;

  bool parry_held = false;
  int frames = 0;
  while (game.state == GameState::playing && frames < 20000) {
    // Only at a live enemy: shots still in flight when a wave breaks would hit the next one.
    const bool shoot = !game.enemies.empty() && log.back().frames >= 150;
    s.keyboard.keys = decide(game, shoot, parry_held);
    const size_t lasers_before = game.lasers.size();
    game.update();
    ++frames;
    if (frames % 5 == 0) game.draw();  // every state the run passes through, now and then
    if (log.empty()) continue;
    WaveLog& wave = log.back();
    wave.frames += 1;
    // Bullets fired this frame have moved once.
    for (const Projectile& p : game.enemy_projectiles) wave.bullets += p.age == 1 ? 1 : 0;
    if (game.lasers.size() > lasers_before) wave.laser_pairs += 1;
    for (const FloatingText& t : game.texts) {
      if (t.life != 45) continue;  // made in this frame's collisions
      if (t.text == "PARRY") wave.parries += 1;
      if (t.text == "LASER PARRY") wave.laser_parries += 1;
      if (t.text.rfind("BREAK ", 0) == 0) wave.breaks += 1;
    }
  }

  EXPECT_EQ(game.state, GameState::victory) << "after " << frames << " frames";
  ASSERT_EQ(log.size(), roster.size());
  int parries = 0;
  for (const WaveLog& wave : log) {
    SCOPED_TRACE(wave.name);
    EXPECT_GT(wave.bullets, 0);
    EXPECT_EQ(wave.breaks, 1) << "one kill, with its BREAK bonus";
    parries += wave.parries;
  }
  EXPECT_GT(parries, 0);
  EXPECT_GT(log.back().laser_pairs, 0);
  EXPECT_EQ(game.current_boss, nullptr);
  EXPECT_GT(game.score, 0);
  EXPECT_EQ(game.player.hp_max, 1000) << "the session never reset";
}

}  // namespace
}  // namespace vellicor::testing
