// The six regular enemy types: first volleys, stun, turning patterns, the SnowDrifter tell, the
// hit flash and the health bar.
#include "enemies/roster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat_game.h"

namespace vellicor::testing {
namespace {

struct Shot {
  double dir;  // degrees
  double speed;
  int radius;
  Rgb color;
};

using Make = std::function<std::shared_ptr<Enemy>(Random&)>;
// The volley expected on volley number `n` (0 for the first), fired by `e` as it stands after
// the firing update, toward a ship at `ship`. `spin0` is the enemy's spin at construction.
using Expect = std::function<std::vector<Shot>(const Enemy& e, Vec2 ship, int n, double spin0)>;

double aim(const Enemy& e, Vec2 ship) {
  return heading(ship.x - e.x, ship.y - e.y);
}

std::vector<Shot> ring(int count, double base, double speed, int radius, Rgb color) {
  std::vector<Shot> shots;
  for (int k = 0; k < count; ++k) shots.push_back({base + 360.0 / count * k, speed, radius, color});
  return shots;
}

std::vector<Shot> concat(std::vector<Shot> a, const std::vector<Shot>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

double spin_of(const Enemy& e) {
  if (auto* p = dynamic_cast<const PetalWeaver*>(&e)) return p->spin;
  if (auto* b = dynamic_cast<const BlueNova*>(&e)) return b->spin;
  return 0.0;
}

struct VolleyCase {
  std::string name;
  Make make;
  std::vector<int> times;  // updates that fire, from creation; empty: first at the random delay
  Expect expect;
};

std::vector<VolleyCase> volley_cases() {
  const Rgb snow{255, 240, 160}, shield{150, 220, 255}, arc{160, 230, 255};
  const Rgb petal_a{180, 235, 255}, petal_b{220, 190, 255}, lance_spread{255, 180, 160},
      lance_ring{255, 150, 190}, nova{150, 220, 255};
  return {
      {"SnowDrifter",
       [](Random& r) { return std::make_shared<SnowDrifter>(600, 160, r); },
       {},
       [=](const Enemy& e, Vec2 ship, int, double) {
         return std::vector<Shot>{{aim(e, ship), 4.0, 9, snow}};
       }},
      {"ShieldNode",
       [](Random&) { return std::make_shared<ShieldNode>(600, 200, 1.3); },
       {24, 74, 124},
       [=](const Enemy& e, Vec2 ship, int, double) {
         return std::vector<Shot>{{aim(e, ship) - 22, 4.4, 9, shield},
                                  {aim(e, ship) + 22, 4.4, 9, shield}};
       }},
      {"ArcCaster",
       [](Random&) { return std::make_shared<ArcCaster>(600, 160); },
       {34, 96, 158},
       [=](const Enemy& e, Vec2, int, double) {
         std::vector<Shot> shots;
         for (double o : {-42.0, -21.0, 0.0, 21.0, 42.0}) {
           shots.push_back({11.0 * e.time + o, 3.8, 9, arc});
         }
         return shots;
       }},
      {"PetalWeaver",
       [](Random&) { return std::make_shared<PetalWeaver>(600, 160, 0.5); },
       {24, 82, 140},
       [=](const Enemy&, Vec2, int n, double spin0) {
         const double s = spin0 + 11.0 * n;
         return concat(ring(10, s, 3.3, 8, petal_a), ring(10, s + 18, 3.66, 8, petal_b));
       }},
      {"LanceArray",
       [](Random&) { return std::make_shared<LanceArray>(600, 160); },
       {18, 60, 116, 158},
       [=](const Enemy& e, Vec2 ship, int n, double) {
         if (n % 2 == 1) {
           std::vector<Shot> shots;
           for (int k = 0; k < 12; ++k) {
             shots.push_back({9.0 * e.time + 30 * k, k % 2 == 0 ? 3.2 : 4.4, 9, lance_ring});
           }
           return shots;
         }
         std::vector<Shot> shots;
         for (double o : {-40.0, -28.0, -16.0, -8.0, 0.0, 8.0, 16.0, 28.0, 40.0}) {
           shots.push_back({aim(e, ship) + o, 5.2, 8, lance_spread});
         }
         return shots;
       }},
      {"BlueNova",
       [](Random& r) { return std::make_shared<BlueNova>(600, 160, r); },
       {24, 78, 132},
       [=](const Enemy&, Vec2, int n, double spin0) {
         const double s = spin0 + 12.0 * n;
         return concat(ring(10, s, 3.5, 8, nova), ring(10, s + 18, 4.2, 8, nova));
       }},
  };
}

TEST(RosterVolleys, EachTypeFiresItsVolleysOnTheListedUpdates) {
  for (const VolleyCase& c : volley_cases()) {
    SCOPED_TRACE(c.name);
    Headless h;
    CombatGame game(h);
    game.player.x = 520;  // off to one side, so aimed shots are not straight down
    game.player.y = 610;
    const Vec2 ship{game.player.x, game.player.y};
    std::shared_ptr<Enemy> e = c.make(h.rng);
    game.enemies.push_back(e);
    const double spin0 = spin_of(*e);
    ASSERT_GE(spin0, 0.0);
    ASSERT_LT(spin0, 360.0);

    std::vector<int> times = c.times;
    if (times.empty()) {  // SnowDrifter: the first delay is drawn at construction
      const int first = static_cast<SnowDrifter&>(*e).fire;
      ASSERT_GE(first, 40);
      ASSERT_LE(first, 80);
      times = {first, first + 90, first + 180};
    }

    std::vector<int> fired;
    for (int t = 1; t <= times.back(); ++t) {
      const size_t before = game.enemy_projectiles.size();
      e->update(game);
      ASSERT_EQ(e->time, t);
      if (game.enemy_projectiles.size() == before) continue;
      const int n = static_cast<int>(fired.size());
      fired.push_back(t);
      const std::vector<Shot> want = c.expect(*e, ship, n, spin0);
      ASSERT_EQ(game.enemy_projectiles.size() - before, want.size()) << "volley at t " << t;
      for (size_t i = 0; i < want.size(); ++i) {
        const Projectile& p = game.enemy_projectiles[before + i];
        SCOPED_TRACE("t " + std::to_string(t) + " shot " + std::to_string(i));
        EXPECT_LT(angle_gap(heading(p.vx, p.vy), want[i].dir), 1e-6);
        EXPECT_NEAR(std::hypot(p.vx, p.vy), want[i].speed, 1e-9);
        EXPECT_EQ(p.radius, want[i].radius);
        EXPECT_EQ(p.color, want[i].color);
        EXPECT_EQ(p.damage, 1);
        EXPECT_EQ(p.team, Team::enemy);
        EXPECT_EQ(p.source, e);
        EXPECT_FALSE(p.grazed);
        // From the enemy's new position: the shot leaves the centre it was just moved to.
        EXPECT_EQ(p.x, e->x);
        EXPECT_EQ(p.y, e->y);
      }
    }
    EXPECT_EQ(fired, times);
  }
}

TEST(RosterPaths, SnowDrifterLeavesItsConstructorPositionOnTheFirstUpdate) {
  Headless h;
  CombatGame game(h);
  auto e = std::make_shared<SnowDrifter>(640, 180, h.rng);
  EXPECT_EQ(e->x, 640);
  EXPECT_EQ(e->y, 180);
  e->update(game);
  EXPECT_NEAR(e->x, 669.96, 0.005);
  EXPECT_NEAR(e->y, 181.28, 0.005);
}

// A stun of n frames applied in a frame's collision step: the next n - 1 updates move the enemy
// without counting down; the n-th update counts again.
TEST(RosterStun, StunOfNFramesSilencesNMinusOneUpdates) {
  for (int n : {1, 2, 36, 80}) {
    SCOPED_TRACE("stun " + std::to_string(n));
    Headless h;
    CombatGame game(h);
    auto e = std::make_shared<ShieldNode>(600, 200, 0.0);
    for (int t = 1; t <= 10; ++t) e->update(game);
    ASSERT_EQ(e->fire, 14);
    e->parry_stun(n);
    for (int i = 1; i < n; ++i) {
      const double x_before = e->x;
      e->update(game);
      EXPECT_EQ(e->fire, 14) << "stunned update " << i;
      EXPECT_NE(e->x, x_before) << "movement goes on while stunned";
    }
    e->update(game);
    EXPECT_EQ(e->stun, 0);
    EXPECT_EQ(e->fire, 13);
    EXPECT_TRUE(game.enemy_projectiles.empty());
    // The volley comes 13 updates later than it would have: the countdown resumed where it stood.
    while (e->fire > 1) e->update(game);
    EXPECT_TRUE(game.enemy_projectiles.empty());
    e->update(game);
    EXPECT_EQ(e->time, 24 + n - 1);
    EXPECT_EQ(game.enemy_projectiles.size(), 2u);
  }
}

TEST(RosterStun, ParryStunNeverShortensARunningStun) {
  struct Case {
    int running, applied, expected;
  };
  for (const Case& c : {Case{50, 36, 50}, Case{20, 36, 36}, Case{0, 80, 80}, Case{36, 36, 36}}) {
    Headless h;
    ArcCaster e(600, 160);
    e.stun = c.running;
    e.parry_stun(c.applied);
    EXPECT_EQ(e.stun, c.expected) << c.running << " then " << c.applied;
  }
}

TEST(RosterStun, LanceArrayStunDelaysTheNextVolleyWithoutSkippingAMode) {
  Headless h;
  CombatGame game(h);
  auto e = std::make_shared<LanceArray>(600, 160);
  for (int t = 1; t <= 18; ++t) e->update(game);
  ASSERT_EQ(game.enemy_projectiles.size(), 9u);  // the spread
  for (int t = 19; t <= 30; ++t) e->update(game);
  e->parry_stun(36);  // silent for updates 31..65; the countdown (30 left) resumes at 66
  std::vector<int> fired;
  for (int t = 31; t <= 151; ++t) {
    const size_t before = game.enemy_projectiles.size();
    e->update(game);
    if (game.enemy_projectiles.size() != before) {
      fired.push_back(t);
      EXPECT_EQ(game.enemy_projectiles.size() - before, t == 95 ? 12u : 9u) << t;
    }
  }
  EXPECT_EQ(fired, (std::vector<int>{95, 151}));  // the ring, then the spread again
}

TEST(RosterPatterns, FanAndRingAnglesWrapIntoOneTurn) {
  Headless h;
  CombatGame game(h);
  auto first_heading = [&](size_t index) {
    const Projectile& p = game.enemy_projectiles.at(index);
    return heading(p.vx, p.vy);
  };

  // ArcCaster: the fan centre is 11 t, so 374 at t 34 and 1056 at t 96.
  auto arc = std::make_shared<ArcCaster>(600, 160);
  for (int t = 1; t <= 34; ++t) arc->update(game);
  EXPECT_NEAR(first_heading(2), 14.0, 1e-9);
  for (int t = 35; t <= 96; ++t) arc->update(game);
  EXPECT_NEAR(first_heading(7), 336.0, 1e-9);
  game.enemy_projectiles.clear();

  // LanceArray: the first ring (t 60) starts at 9 x 60 = 540, that is 180.
  auto lance = std::make_shared<LanceArray>(600, 160);
  for (int t = 1; t <= 60; ++t) lance->update(game);
  ASSERT_EQ(game.enemy_projectiles.size(), 9u + 12u);
  EXPECT_NEAR(first_heading(9), 180.0, 1e-9);
  game.enemy_projectiles.clear();

  // Rings turn per volley and wrap: PetalWeaver 352 -> 3, BlueNova 350 -> 2.
  auto petal = std::make_shared<PetalWeaver>(600, 160);
  petal->spin = 352;
  petal->fire = 1;
  petal->update(game);
  ASSERT_EQ(game.enemy_projectiles.size(), 20u);
  EXPECT_NEAR(first_heading(0), 352.0, 1e-9);
  EXPECT_NEAR(first_heading(10), 10.0, 1e-9);  // 370
  EXPECT_DOUBLE_EQ(petal->spin, 3.0);
  game.enemy_projectiles.clear();

  auto nova = std::make_shared<BlueNova>(600, 160, h.rng);
  nova->spin = 350;
  nova->fire = 1;
  nova->update(game);
  EXPECT_DOUBLE_EQ(nova->spin, 2.0);
}

TEST(RosterHit, HitAppliesDamageFlashesAndKillsAtZeroOrBelow) {
  Headless h;
  auto e = std::make_shared<SnowDrifter>(600, 160, h.rng);
  e->hp = 1;
  EXPECT_TRUE(e->hit(4));  // a reflected bullet on the last point
  EXPECT_EQ(e->hp, -3);
  EXPECT_FALSE(e->alive);
  EXPECT_EQ(e->hit_flash, 7);

  auto full = std::make_shared<SnowDrifter>(600, 160, h.rng);
  EXPECT_FALSE(full->hit(1));
  EXPECT_TRUE(full->alive);
  EXPECT_TRUE(full->hit(3));  // exactly 0 is dead
}

TEST(RosterAim, ShipOnTheEnemyCentreAimsRight) {
  Headless h;
  CombatGame game(h);
  auto e = std::make_shared<SnowDrifter>(640, 180, h.rng);
  e->fire = 1;
  // Where the first update puts it.
  game.player.x = 640 + std::cos(0.05) * 30;
  game.player.y = 180 + std::sin(0.08) * 16;
  e->update(game);
  ASSERT_EQ(game.enemy_projectiles.size(), 1u);
  EXPECT_NEAR(game.enemy_projectiles[0].vx, 4.0, 1e-9);
  EXPECT_NEAR(game.enemy_projectiles[0].vy, 0.0, 1e-9);
}

TEST(RosterBullets, ABulletFromADeadEnemyStillReadsItsSource) {
  Headless h;
  CombatGame game(h);
  auto e = std::make_shared<SnowDrifter>(600, 160, h.rng);
  game.enemies.push_back(e);
  e->fire = 1;
  e->update(game);
  e->hit(10);
  game.enemies.clear();  // the frame's removal
  e.reset();             // nobody but the bullet holds it now
  ASSERT_EQ(game.enemy_projectiles.size(), 1u);
  ASSERT_TRUE(game.enemy_projectiles[0].source);
  EXPECT_FALSE(game.enemy_projectiles[0].source->alive);
}

}  // namespace
}  // namespace vellicor::testing
