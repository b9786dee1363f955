// Bullets and boss beams: the grown play area, ageing, reflection, and the beam's timer,
// collision margin and origin.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "actor_game.h"
#include "actors/laser_beam.h"
#include "actors/projectile.h"

namespace vellicor {
namespace {

using testing::StillEnemy;

Projectile enemy_bullet(double x, double y, double vx, double vy, int damage = 1) {
  return Projectile(x, y, vx, vy, 8, damage, Team::enemy, Rgb{255, 120, 160});
}

struct AreaCase {
  const char* name;
  double x, y, vx, vy;
  bool alive_after;
};

TEST(ProjectileUpdate, StaysAliveOnTheGrownEdgeAndDiesJustPastIt) {
  const AreaCase cases[] = {
      {"left edge exactly", 261.0, 300.0, -1.0, 0.0, true},
      {"left past", 260.0, 300.0, -0.1, 0.0, false},
      {"at 259.9", 259.9, 300.0, 0.0, 0.0, false},
      {"right edge exactly", 1019.0, 300.0, 1.0, 0.0, true},
      {"right past", 1020.0, 300.0, 0.1, 0.0, false},
      {"top edge exactly", 640.0, -95.0, 0.0, -1.0, true},
      {"top past", 640.0, -96.0, 0.0, -0.1, false},
      {"bottom edge exactly", 640.0, 815.0, 0.0, 1.0, true},
      {"bottom past", 640.0, 816.0, 0.0, 0.1, false},
      // Outside the playfield but inside the 120 px margin: still in play.
      {"in the margin", 300.0, 0.0, 0.0, 0.0, true},
  };
  for (const AreaCase& c : cases) {
    Projectile p = enemy_bullet(c.x, c.y, c.vx, c.vy);
    p.update();
    EXPECT_EQ(p.alive, c.alive_after) << c.name << " at (" << p.x << ", " << p.y << ")";
    EXPECT_EQ(p.age, 1) << c.name;
  }
}

TEST(ProjectileUpdate, MovesBeforeAgeingAndExpiresOnUpdate501) {
  Projectile moving = enemy_bullet(640.0, 300.0, 1.5, -2.0);
  moving.update();
  EXPECT_DOUBLE_EQ(moving.x, 641.5);
  EXPECT_DOUBLE_EQ(moving.y, 298.0);

  Projectile still = enemy_bullet(640.0, 300.0, 0.0, 0.0);
  for (int i = 0; i < 500; ++i) still.update();
  EXPECT_TRUE(still.alive) << "alive after its 500th update";
  EXPECT_EQ(still.age, 500);
  still.update();
  EXPECT_FALSE(still.alive) << "dies on its 501st";
}

struct ReflectCase {
  double vx, vy;
  double expected_speed;
};

TEST(ProjectileReflect, SpeedIsAtLeast9Point5Or1Point7TimesTheOld) {
  const ReflectCase cases[] = {
      {0.0, 4.0, 9.5},    // slow bullets leave at the floor
      {0.0, 7.0, 11.9},   // 1.7 x 7.0
      {3.0, 4.0, 9.5},    // speed 5 -> 8.5, below the floor
      {-6.0, 8.0, 17.0},  // speed 10
      {0.0, 0.0, 9.5},    // a bullet at rest still flies off
  };
  for (const ReflectCase& c : cases) {
    Projectile p = enemy_bullet(640.0, 400.0, c.vx, c.vy);
    p.reflect_toward(640.0, 100.0);  // straight up the screen from the bullet
    EXPECT_NEAR(p.vx, 0.0, 1e-12) << c.vx << "," << c.vy;
    EXPECT_NEAR(p.vy, -c.expected_speed, 1e-9) << c.vx << "," << c.vy;
  }
}

TEST(ProjectileReflect, AimsAtTheTargetAndChangesOnlyTeamDamageColourAndVelocity) {
  auto shooter = std::make_shared<StillEnemy>(700.0, 480.0);
  Projectile p(640.0, 400.0, 0.0, 4.0, 9, 1, Team::enemy, Rgb{255, 90, 90}, shooter);
  for (int i = 0; i < 10; ++i) p.update();  // x 640, y 440, age 10
  p.grazed = true;
  p.reflect_toward(700.0, 520.0);  // (60, 80) away: direction (0.6, 0.8)

  EXPECT_NEAR(p.vx, 0.6 * 9.5, 1e-9);
  EXPECT_NEAR(p.vy, 0.8 * 9.5, 1e-9);
  EXPECT_EQ(p.team, Team::reflected);
  EXPECT_EQ(p.damage, 4) << "damage 1 strikes for 4";
  EXPECT_EQ(p.color, (Rgb{130, 250, 255}));
  EXPECT_DOUBLE_EQ(p.x, 640.0);
  EXPECT_DOUBLE_EQ(p.y, 440.0);
  EXPECT_EQ(p.radius, 9);
  EXPECT_EQ(p.age, 10) << "the age limit keeps counting from the firing";
  EXPECT_TRUE(p.grazed);
  EXPECT_EQ(p.source, shooter);
}

TEST(ProjectileReflect, TargetOnTheBulletOrNotFiniteSendsItStraightUp) {
  const double targets[][2] = {{500.0, 300.0}, {500.0 + 1e-7, 300.0}, {NAN, 300.0}};
  for (const auto& t : targets) {
    Projectile p = enemy_bullet(500.0, 300.0, 0.0, 7.0);
    p.reflect_toward(t[0], t[1]);
    EXPECT_DOUBLE_EQ(p.vx, 0.0) << t[0];
    EXPECT_NEAR(p.vy, -11.9, 1e-9) << t[0];
  }
}

// --- lasers ------------------------------------------------------------------------------------

TEST(LaserBeamTimer, WarnsThenBurnsFrom22To1AndDiesAt0) {
  auto boss = std::make_shared<StillEnemy>(640.0, 150.0);
  LaserBeam beam(boss, 90.0, 18, 30, 22);
  EXPECT_EQ(beam.timer, 52);
  EXPECT_FALSE(beam.active());
  for (int update = 1; update <= 52; ++update) {
    beam.update();
    const bool expect_active = update >= 30;  // timer 22 after the 30th update
    EXPECT_EQ(beam.timer, 52 - update);
    EXPECT_EQ(beam.active(), expect_active) << "update " << update;
    EXPECT_EQ(beam.alive, update < 52) << "update " << update;
  }
}

// The ship's 10 x 10 rectangle with its centre at (cx, cy), as Player::rect makes it.
IRect ship_rect(double cx, double cy) {
  return {static_cast<int>(cx - 5), static_cast<int>(cy - 5), 10, 10};
}

TEST(LaserBeamCollides, MarginStays18WhateverTheDrawnWidth) {
  // A beam straight down the screen from x 640: the grown square (46 px) reaches from the ship's
  // rectangle left - 18 to right + 18, so ship centres 618 .. 663 are hit.
  auto boss = std::make_shared<StillEnemy>(640.0, 100.0);
  LaserBeam beam(boss, 90.0, 18, 30, 22);
  struct Case {
    double ship_x;
    bool hit;
  } cases[] = {{640.0, true}, {663.0, true}, {664.0, false}, {618.0, true}, {617.0, false}};
  for (beam.timer = 22; beam.timer >= 1; --beam.timer) {
    for (const Case& c : cases) {
      EXPECT_EQ(beam.collides(ship_rect(c.ship_x, 600.0)), c.hit)
          << "ship x " << c.ship_x << " timer " << beam.timer << " drawn " << beam.drawn_width();
    }
  }
  // Nothing behind the origin: the beam starts at the owner.
  EXPECT_FALSE(beam.collides(ship_rect(640.0, 40.0)));
}

TEST(LaserBeamDraw, DrawnWidthNarrowsByTheTable) {
  auto boss = std::make_shared<StillEnemy>(640.0, 100.0);
  LaserBeam beam(boss, 90.0, 18, 30, 22);
  const int table[][2] = {{22, 18}, {21, 17}, {18, 14}, {14, 11}, {11, 9},
                          {8, 6},   {7, 5},   {3, 5},   {1, 5}};
  for (const auto& row : table) {
    beam.timer = row[0];
    EXPECT_EQ(beam.drawn_width(), row[1]) << "timer " << row[0];
  }
  LaserBeam no_active_phase(boss, 0.0, 18, 30, 0);  // guarded division
  no_active_phase.timer = 0;
  EXPECT_EQ(no_active_phase.drawn_width(), 5);
}

TEST(LaserBeamOwner, OriginFollowsALivingOwnerAndStaysWhereADeadOneFell) {
  testing::Headless h;
  testing::ActorGame game(h);
  auto boss = std::make_shared<StillEnemy>(500.0, 100.0);
  game.enemies.push_back(boss);
  game.lasers.emplace_back(boss, 90.0, 18, 0, 22);  // straight down from x 500
  const IRect at_500 = ship_rect(500.0, 600.0);
  const IRect at_700 = ship_rect(700.0, 600.0);
  EXPECT_TRUE(game.lasers[0].collides(at_500));

  boss->x = 700.0;  // the owner moves: the beam moves with it
  EXPECT_FALSE(game.lasers[0].collides(at_500));
  EXPECT_TRUE(game.lasers[0].collides(at_700));

  boss->alive = false;  // dies; the session drops it from its list
  game.frame_with({});
  ASSERT_TRUE(game.enemies.empty());
  boss.reset();  // and nobody but the beam refers to it any more
  ASSERT_EQ(game.lasers.size(), 1u);
  EXPECT_TRUE(game.lasers[0].alive);
  EXPECT_TRUE(game.lasers[0].collides(at_700)) << "still burns from the dead owner's position";
  EXPECT_FALSE(game.lasers[0].owner->alive);
}

TEST(LaserBeamOwner, WithoutAnOwnerItNeitherHitsNorDraws) {
  LaserBeam beam(nullptr, 90.0, 18, 0, 22);
  EXPECT_FALSE(beam.collides(ship_rect(640.0, 600.0)));
  Canvas canvas(64, 64);
  beam.draw(canvas, Shake{});  // must not crash
  beam.update();
  EXPECT_EQ(beam.timer, 21);
}

// A broken enemy path (NaN or a runaway coordinate) must neither crash the drawing nor hit.
TEST(ActorsOnBadPositions, DrawNothingHitNothingAndStillExpire) {
  Canvas canvas(200, 200);
  for (double bad : {static_cast<double>(NAN), 1e300, -1e300}) {
    Projectile p = enemy_bullet(bad, 100.0, 0.0, 0.0);
    p.draw(canvas, 0, Shake{});
    for (int i = 0; i < 501 && p.alive; ++i) p.update();
    EXPECT_FALSE(p.alive) << bad;

    auto owner = std::make_shared<StillEnemy>(bad, 100.0);
    LaserBeam beam(owner, 90.0, 18, 0, 22);
    beam.draw(canvas, Shake{});
    EXPECT_FALSE(beam.collides(ship_rect(100.0, 150.0))) << bad;
  }
  for (int yy = 0; yy < 200; ++yy) {
    for (int xx = 0; xx < 200; ++xx) ASSERT_EQ(canvas.get(xx, yy).a, 0) << xx << "," << yy;
  }
}

TEST(LaserBeamCollides, DiagonalBeamHitsUpToTheCornersOfTheGrownSquare) {
  // At 45 degrees from (500, 100) the centre line runs through (x, x - 400). A ship centred at
  // x 700 has its 10 x 10 box from x 695; grown by 18 on every side, the square spans x 677 ..
  // 722. The line touches its bottom-left corner pixel for a ship at y 255 and its top-right one
  // at y 345, the last rows it reaches.
  auto boss = std::make_shared<StillEnemy>(500.0, 100.0);
  LaserBeam beam(boss, 45.0, 18, 30, 22);
  beam.timer = 5;  // late in the active phase: drawn at 5 px, hits with the full margin
  struct Case {
    double ship_y;
    bool hit;
  } cases[] = {{300.0, true}, {255.0, true}, {254.0, false}, {345.0, true}, {346.0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(beam.collides(ship_rect(700.0, c.ship_y)), c.hit) << "ship y " << c.ship_y;
  }
}

}  // namespace
}  // namespace vellicor
