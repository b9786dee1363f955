// Levels: the tables reach every number they name, NORMAL is the design, and the harder levels
// keep what the level table (docs/levels.md) measured for them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/boss.h"
#include "enemies/combat_game.h"
#include "enemies/roster.h"
#include "session/levels.h"
#include "support/headless.h"
#include "support/pilot_run.h"

namespace vellicor::testing {
namespace {

TEST(Levels, NamesAndStoredNumbersNameOneLevelEachAndLeftRightStopAtTheEnds) {
  struct Case {
    Level level;
    const char* name;
    int number;
    Level easier, harder;
  };
  const Case cases[] = {
      {Level::normal, "NORMAL", 0, Level::normal, Level::tempest},
      {Level::tempest, "TEMPEST", 1, Level::normal, Level::abyss},
      {Level::abyss, "ABYSS", 2, Level::tempest, Level::abyss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(level_name(c.level), c.name);
    EXPECT_EQ(level_from_name(c.name), c.level);
    EXPECT_EQ(level_from_number(c.number), c.level);
    EXPECT_EQ(easier(c.level), c.easier);
    EXPECT_EQ(harder(c.level), c.harder);
  }
  for (const char* unknown : {"", "normal", "Tempest", "HARD"}) {
    EXPECT_FALSE(level_from_name(unknown)) << unknown;
  }
  for (int unknown : {-1, 3, 255}) EXPECT_FALSE(level_from_number(unknown)) << unknown;
}

// The health and worth of each story wave's enemy as the level's table gives them.
std::vector<std::pair<int, int>> wave_numbers(const LevelTable& t) {
  return {{t.blue_nova.hp, t.blue_nova.score},       {t.snow_drifter.hp, t.snow_drifter.score},
          {t.shield_node.hp, t.shield_node.score},   {t.arc_caster.hp, t.arc_caster.score},
          {t.blue_nova.hp, t.blue_nova.score},       {t.petal_weaver.hp, t.petal_weaver.score},
          {t.snow_drifter.hp, t.snow_drifter.score}, {t.lance_array.hp, t.lance_array.score},
          {t.arc_caster.hp, t.arc_caster.score},     {t.blue_sovereign.hp, t.blue_sovereign.score}};
}

TEST(Levels, EveryStoryWaveIsBuiltFromItsLevelsTableAndNormalsIsTheDesign) {
  // The design's health and worth, wave by wave.
  const std::vector<std::pair<int, int>> design = {{7, 240}, {4, 150},  {10, 360}, {6, 260},
                                                   {7, 240}, {8, 320},  {4, 150},  {12, 440},
                                                   {6, 260}, {84, 3000}};
  EXPECT_EQ(wave_numbers(level_table(Level::normal)), design);
  for (const Level level : {Level::normal, Level::tempest, Level::abyss}) {
    SCOPED_TRACE(level_name(level));
    Headless h;
    ProfileStore profile = ProfileStore::in_memory();
    SessionGame game(h.screen, h.input, h.rng, profile, level);
    const std::vector<std::pair<int, int>> expected = wave_numbers(level_table(level));
    for (int wave = 0; wave < 10; ++wave) {
      game.story_wave(wave);
      ASSERT_EQ(game.enemies.size(), 1u);
      EXPECT_EQ(std::make_pair(game.enemies[0]->hp, game.enemies[0]->score), expected[wave])
          << "wave " << wave + 1;
    }
    // A reset in place keeps the level.
    game.reset();
    EXPECT_EQ(game.level, level);
    EXPECT_EQ(game.wave_delay, level_table(level).first_wave_delay);
  }
  // The harder levels differ where it matters: tougher enemies.
  EXPECT_GT(level_table(Level::tempest).blue_sovereign.hp, 84);
  EXPECT_GT(level_table(Level::abyss).blue_sovereign.hp,
            level_table(Level::tempest).blue_sovereign.hp);
}

TEST(Levels, AVolleyFlowsFromTheTableItsEnemyWasMadeWith) {
  // A SnowDrifter given five aimed offsets fires five shots at those angles about the aim, at
  // the given speed; the design's fires one, straight at the ship.
  Headless h;
  CombatGame game(h);
  SnowDrifterNumbers five;
  five.aimed = {-20.0, -10.0, 0.0, 10.0, 20.0};
  five.speed = 6.0;
  five.first_fire_min = five.first_fire_max = 1;
  for (const auto& [numbers, shots] :
       std::vector<std::pair<SnowDrifterNumbers, int>>{{SnowDrifterNumbers{}, 1}, {five, 5}}) {
    game.reset();
    SnowDrifterNumbers n = numbers;
    n.first_fire_min = n.first_fire_max = 1;
    auto drifter = std::make_shared<SnowDrifter>(640, 150, h.rng, n);
    game.enemies = {drifter};
    drifter->update(game);
    ASSERT_EQ(static_cast<int>(game.enemy_projectiles.size()), shots);
    const double aim = angle_to(drifter->x, drifter->y, game.player.x, game.player.y);
    for (int k = 0; k < shots; ++k) {
      const Projectile& p = game.enemy_projectiles[k];
      EXPECT_NEAR(angle_gap(heading(p.vx, p.vy), wrap_degrees(aim + n.aimed[k])), 0.0, 1e-9);
      EXPECT_NEAR(std::hypot(p.vx, p.vy), n.speed, 1e-9);
    }
  }
}

TEST(Levels, AParryOnAHarderLevelStrikesAndStunsByItsTable) {
  for (const Level level : {Level::normal, Level::tempest, Level::abyss}) {
    SCOPED_TRACE(level_name(level));
    const LevelTable& numbers = level_table(level);
    Headless h;
    CombatGame game(h);
    game.level = level;
    game.reset();
    auto shooter = std::make_shared<Dummy>(640, 200, 20, 1000);
    game.enemies = {shooter};
    // A bullet from the shooter on the ship's centre, the window open: parried back at it.
    game.enemy_projectiles.push_back(Projectile(game.player.x, game.player.y - 10, 0, 4, 8, 1,
                                                Team::enemy, {255, 255, 255}, shooter));
    game.player.parry_timer = 5;
    game.handle_collisions();
    ASSERT_EQ(game.enemy_projectiles[0].team, Team::reflected);
    EXPECT_EQ(game.enemy_projectiles[0].damage, 1 + numbers.reflect_extra_damage);
    // Put it on the shooter: the level's damage and stun.
    game.enemy_projectiles[0].x = shooter->x;
    game.enemy_projectiles[0].y = shooter->y;
    game.handle_collisions();
    EXPECT_EQ(shooter->hp, 1000 - 1 - numbers.reflect_extra_damage);
    EXPECT_EQ(shooter->stun, numbers.reflected_stun);
  }
}

// What the level table measured, kept by a few fixed runs so that a later change cannot flatten
// the levels unnoticed (docs/levels.md has the whole table).
TEST(LevelPilots, TheStillShooterWinsNormalAndLosesTempestTheBestPilotWinsTempest) {
  EXPECT_TRUE(fly_story(PilotStyle::still_shooter, Level::normal, 1).won);
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    const PilotResult still = fly_story(PilotStyle::still_shooter, Level::tempest, seed);
    EXPECT_FALSE(still.won) << "seed " << seed;
  }
  const PilotResult best = fly_story(PilotStyle::best, Level::tempest, 1);
  EXPECT_TRUE(best.won);
  EXPECT_GE(best.updates, 150 * 60) << "a clear of TEMPEST lasts at least 150 s";
}

TEST(LevelPilots, AbyssIsLostWithoutTheParry) {
  EXPECT_FALSE(fly_story(PilotStyle::no_parry, Level::abyss, 1).won);
}

}  // namespace
}  // namespace vellicor::testing
