// Scoring, grazes and the four collision passes, on hand-placed bullets, enemies and lasers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemies/combat_game.h"

namespace vellicor::testing {
namespace {

// The fixture puts the ship here and the bullets are placed relative to it, so a bullet's dx is
// also its distance from the ship's centre.
constexpr double SHIP_X = 640;
constexpr double SHIP_Y = 600;

class Scoring : public ::testing::Test {
 protected:
  Scoring() : game(h) {
    game.player.x = SHIP_X;
    game.player.y = SHIP_Y;
  }

  // An enemy bullet of radius 9 and damage 1, `dx` px right of the ship's centre.
  Projectile& bullet_at(double dx, std::shared_ptr<Enemy> source = nullptr, double vx = 0,
                        double vy = 4) {
    // The default velocity points down the screen, as y grows downwards. Nothing here moves the
    // bullet: the collision passes see it exactly where it was placed.
    game.enemy_projectiles.emplace_back(SHIP_X + dx, SHIP_Y, vx, vy, 9, 1, Team::enemy,
                                        Rgb{255, 240, 160}, std::move(source));
    // Adding another bullet may move the stored ones, so use this reference before the next call,
    // or index the list as the tests with several bullets do.
    return game.enemy_projectiles.back();
  }

  // The body radius is fixed at 20, which the contact distances in the tests build on. The list
  // keeps the order of the calls, and that order decides which of two overlapping enemies a shot
  // hits.
  std::shared_ptr<Dummy> enemy_at(double x, double y, int hp = 10, int score = 100) {
    auto e = std::make_shared<Dummy>(x, y, 20, hp, score);
    game.enemies.push_back(e);
    return e;
  }

  // An active boss-style beam from `owner` straight down through the ship.
  LaserBeam& beam_through_ship(std::shared_ptr<Enemy> owner) {
    // The owner is moved straight above the ship, whatever position it was made with, so that a
    // beam at 90 degrees runs through the ship's centre. It is not added to game.enemies; a test
    // that needs it there adds it itself.
    owner->x = SHIP_X;
    owner->y = 120;
    game.lasers.emplace_back(owner, 90.0, 18, 30, 22);
    game.lasers.back().timer = 22;  // first active frame
    return game.lasers.back();
  }

  // Sets only the window's remaining time, not the cooldown or the recast. The 6 comes back in the
  // expected timers, since each parry adds 5 to it.
  void open_window() { game.player.parry_timer = 6; }

  // The frame step's order: grazes, then collisions.
  void resolve() {
    game.handle_graze();
    game.handle_collisions();
  }

  std::vector<std::string> text_strings() const {
    std::vector<std::string> out;
    for (const FloatingText& t : game.texts) out.push_back(t.text);
    return out;
  }

  // Must stay declared before game: members are built in this order, and game is constructed from
  // h.
  Headless h;
  CombatGame game;
};

// The multiplier is 1 + 0.08 for each combo step, capped at 3.5. Combo 31 gives 3.48, still under
// the cap; 32 would give 3.56 and is the first to be cut.
TEST(ComboMultiplier, RunsFromOneToThreeAndAHalf) {
  struct Case {
    int combo;
    double multiplier;
  };
  for (const Case& c :
       {Case{0, 1.0}, Case{1, 1.08}, Case{7, 1.56}, Case{31, 3.48}, Case{32, 3.5}, Case{99, 3.5}}) {
    EXPECT_NEAR(combo_multiplier(c.combo), c.multiplier, 1e-12) << c.combo;
  }
}

TEST_F(Scoring, AddScoreTruncatesShowsTheTotalAndSavesOnlyAboveTheBest) {
  game.combo = 2;  // x 1.16
  // Lies between the totals after one award (104) and after two (208), so the first must leave the
  // best alone and the second must raise it and save once.
  game.high_score = 200;
  game.add_score(90, 10, 20);
  EXPECT_EQ(game.score, 104);  // 104.4
  ASSERT_EQ(game.texts.size(), 1u);
  EXPECT_EQ(game.texts[0].text, "+104");
  EXPECT_EQ(game.texts[0].x, 10);
  EXPECT_EQ(game.texts[0].y, 20);
  EXPECT_DOUBLE_EQ(game.texts[0].vy, -0.45);
  EXPECT_EQ(game.texts[0].life, 45);
  EXPECT_EQ(game.texts[0].color, (Rgb{240, 245, 255}));
  EXPECT_EQ(game.high_score, 200);
  EXPECT_EQ(game.saves, 0);

  // A label replaces only the floating text; the points are worked out as before.
  game.add_score(90, 0, 0, "LABEL");
  EXPECT_EQ(game.texts[1].text, "LABEL");
  EXPECT_EQ(game.score, 208);
  EXPECT_EQ(game.high_score, 208);
  EXPECT_EQ(game.saves, 1);
}

// Chain and combo go up before each parry is scored. The chain's 1, 2, 3 give bases of 90, 100 and
// 110, and the combo's 2, 4, 6 give the multipliers 1.16, 1.32 and 1.48. Truncation is per award:
// 104.4 + 132 + 162.8 is booked as 104 + 132 + 162.
TEST_F(Scoring, ThreeParriesInOneUpdateRaiseChainAndComboOneByOne) {
  auto shooter = enemy_at(SHIP_X, 200);
  for (double dx : {20.0, -25.0, 30.0}) bullet_at(dx, shooter);
  open_window();
  game.handle_collisions();

  EXPECT_EQ(game.parry_chain, 3);
  EXPECT_EQ(game.combo, 6);
  EXPECT_EQ(game.combo_timer, 240);
  EXPECT_EQ(game.score, 104 + 132 + 162);  // 90 x 1.16, 100 x 1.32, 110 x 1.48, truncated
  EXPECT_EQ(game.saves, 3);                // each one beat the best of this fresh run
  // Each parry lengthens the open window by 5, so one update with three parries leaves 21.
  EXPECT_EQ(game.player.parry_timer, 6 + 3 * 5);
  EXPECT_EQ(text_strings(), (std::vector<std::string>{"PARRY", "PARRY", "PARRY"}));
  for (size_t i = 0; i < 3; ++i) {
    const Projectile& p = game.enemy_projectiles[i];
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.team, Team::reflected);
    // The bullet's own damage of 1 plus 3 for being reflected.
    EXPECT_EQ(p.damage, 4);
    EXPECT_EQ(game.texts[i].x, p.x);  // the text rises from the bullet
    // Thrown back at the shooter, straight up the screen from here.
    EXPECT_LT(p.vy, 0) << i;
  }
  EXPECT_FALSE(game.particles.empty());
}

// The dead shooter stands far to the right so that aiming at it could not be mistaken for the
// right answer: the first bullet would then fly right, while retracing its path sends it left. Its
// velocity (3, 4) has length 5, and 9.5 / 5 is the factor 1.9 below.
TEST_F(Scoring, ParriedBulletWithoutALiveShooterFliesBackAlongItsPath) {
  auto dead = std::make_shared<Dummy>(SHIP_X + 300, SHIP_Y);  // far to the right
  dead->alive = false;
  bullet_at(10, dead, 3, 4);
  bullet_at(-10, nullptr, -3, 4);
  open_window();
  game.handle_collisions();
  const Projectile& a = game.enemy_projectiles[0];
  const Projectile& b = game.enemy_projectiles[1];
  // Back the way they came: (-3, -4) and (3, -4) scaled to 9.5 px a frame.
  EXPECT_NEAR(a.vx, -3 * 1.9, 1e-9);
  EXPECT_NEAR(a.vy, -4 * 1.9, 1e-9);
  EXPECT_NEAR(b.vx, 3 * 1.9, 1e-9);
  EXPECT_NEAR(b.vy, -4 * 1.9, 1e-9);
}

// The bullet is 15 px from the shooter's centre, well within their radii of 9 and 20, so once
// reflected it already touches its target without moving. The shooter stands 45 px from the ship,
// beyond the 28 px of body contact, so no contact mixes into the result.
TEST_F(Scoring, BulletReflectedInPassOneCanStrikeItsShooterInPassTwo) {
  auto shooter = enemy_at(SHIP_X + 45, SHIP_Y, 10);
  bullet_at(30, shooter);
  open_window();
  game.combo = 0;
  game.handle_collisions();
  EXPECT_FALSE(game.enemy_projectiles[0].alive);
  EXPECT_EQ(shooter->hp, 6);  // 1 + 3
  EXPECT_EQ(shooter->stun, 36);
  // The parry (90 at combo 2 -> 104) and then the reflected hit (30 at combo 2 -> 34).
  EXPECT_EQ(game.score, 104 + 34);
  EXPECT_EQ(text_strings(), (std::vector<std::string>{"PARRY", "+34"}));
}

// A laser parry raises the combo by 5 and the chain by 2 before it is scored, hence 1.40 from
// combo zero. It takes 8 health from the owner (84 to 76) and, like a bullet parry, adds 5 to the
// window.
TEST_F(Scoring, LaserParryFromComboZeroScores588ThirtyPixelsAboveTheShip) {
  auto owner = std::make_shared<Dummy>(0, 0, 48, 84, 3000);
  LaserBeam& beam = beam_through_ship(owner);
  open_window();
  game.handle_collisions();
  EXPECT_FALSE(beam.alive);
  EXPECT_TRUE(beam.parried);
  EXPECT_EQ(game.combo, 5);
  EXPECT_EQ(game.combo_timer, 360);
  EXPECT_EQ(game.parry_chain, 2);
  EXPECT_EQ(game.score, 588);  // 420 x 1.40
  ASSERT_EQ(game.texts.size(), 1u);
  EXPECT_EQ(game.texts[0].text, "LASER PARRY");
  EXPECT_EQ(game.texts[0].x, SHIP_X);
  EXPECT_EQ(game.texts[0].y, SHIP_Y - 30);
  EXPECT_EQ(owner->stun, 110);
  EXPECT_EQ(owner->hp, 76);
  EXPECT_EQ(game.player.parry_timer, 11);
}

// The owner's 8 health is exactly what a laser parry takes. It is listed among the enemies and the
// graze count is not zero, so a break bonus, had one been paid, would show in the score, the combo
// and the texts.
TEST_F(Scoring, LaserParryKillAwardsNoBreakBonus) {
  auto owner = std::make_shared<Dummy>(0, 0, 48, 8, 3000);
  game.enemies.push_back(owner);
  beam_through_ship(owner);
  game.graze = 10;
  open_window();
  game.handle_collisions();
  EXPECT_FALSE(owner->alive);
  EXPECT_EQ(game.score, 588);
  EXPECT_EQ(game.combo, 5);
  EXPECT_EQ(text_strings(), (std::vector<std::string>{"LASER PARRY"}));
}

// A beam costs 2 health (12 to 10) and, unlike a bullet, is not used up by striking, so it meets
// the ship again in the next update.
TEST_F(Scoring, LaserStrikeBreaksTheChainInEveryUpdateButHurtsOnlyWhenVulnerable) {
  auto owner = std::make_shared<Dummy>(0, 0, 48, 84, 3000);
  LaserBeam& beam = beam_through_ship(owner);
  game.parry_chain = 4;
  game.combo = 9;
  game.combo_timer = 50;
  game.handle_collisions();
  EXPECT_TRUE(beam.alive);
  EXPECT_EQ(game.parry_chain, 0);
  EXPECT_EQ(game.player.hp, 10);
  EXPECT_EQ(game.combo, 0);

  // Set again because the first strike has already cleared it. That strike also left the ship
  // invulnerable, which now saves its health but not the chain.
  game.parry_chain = 3;
  game.handle_collisions();  // invulnerable now
  EXPECT_EQ(game.parry_chain, 0);
  EXPECT_EQ(game.player.hp, 10);
}

// The kill raises the combo by 3 first, from 4 to 7, so the multiplier is 1.56 and not 1.32. The
// text shows the 194 before multiplying (the enemy's worth of 150 and 44 more), while the score
// gets 302.64 cut to 302.
TEST_F(Scoring, BreakKillScoresTheBonusThroughTheRaisedCombo) {
  auto target = enemy_at(500, 300, 1, 150);
  game.graze = 10;
  game.parry_chain = 2;
  game.combo = 4;
  game.player_projectiles.emplace_back(500, 300, 0, -11.5, 5, 1, Team::player, Rgb{190, 240, 255});
  game.handle_collisions();
  EXPECT_FALSE(target->alive);
  EXPECT_EQ(game.combo, 7);
  EXPECT_EQ(game.combo_timer, 300);
  EXPECT_EQ(game.score, 302);  // 194 x 1.56, truncated
  ASSERT_EQ(game.texts.size(), 1u);
  EXPECT_EQ(game.texts[0].text, "BREAK 194");
  EXPECT_EQ(game.texts[0].x, 500);
  EXPECT_EQ(game.texts[0].y, 300);
}

// A player's shot is worth 12 and a reflected bullet 30, times the combo's multiplier, truncated:
// 12 x 1.08 = 12.96 gives 12, and 30 x 1.16 = 34.8 gives 34. Only the reflected ones stun, a boss
// for 80 and others for 36.
TEST_F(Scoring, StrikesThatDoNotDestroyScoreByTeam) {
  struct Case {
    Team team;
    int combo;
    bool boss;
    std::int64_t score;
    const char* text;
    int stun;
  };
  for (const Case& c :
       {Case{Team::player, 1, false, 12, "+12", 0}, Case{Team::reflected, 2, false, 34, "+34", 36},
        Case{Team::reflected, 0, true, 30, "+30", 80}}) {
    SCOPED_TRACE(c.text);
    game.reset();
    auto target = enemy_at(500, 300, 20);
    target->is_boss = c.boss;
    game.combo = c.combo;
    // The reflected cases are put in the player's list as well: points and stun follow the
    // projectile's team, not the list that holds it.
    game.player_projectiles.emplace_back(505, 300, 0, -11.5, 5, 1, c.team, Rgb{190, 240, 255});
    game.handle_collisions();
    EXPECT_FALSE(game.player_projectiles[0].alive);
    EXPECT_EQ(game.score, c.score);
    EXPECT_EQ(text_strings(), (std::vector<std::string>{c.text}));
    EXPECT_EQ(target->stun, c.stun);
    EXPECT_EQ(target->hit_flash, 7);
    EXPECT_EQ(game.combo, c.combo) << "a hit that does not destroy leaves the combo";
  }
}

// Both shots overlap both enemies, so the order in game.enemies decides. The first shot is spent
// on the first enemy and must not reach the second, and the kill must count at once so that the
// next shot in the same pass skips the dead one.
TEST_F(Scoring, OneShotDamagesOnlyTheFirstLiveEnemyItTouches) {
  auto first = enemy_at(500, 300, 1);
  auto second = enemy_at(505, 300, 10);
  for (int i = 0; i < 2; ++i) {
    game.player_projectiles.emplace_back(502, 300, 0, -11.5, 5, 1, Team::player,
                                         Rgb{190, 240, 255});
  }
  game.handle_collisions();
  // The first shot breaks the first enemy; the second passes the dead one by.
  EXPECT_FALSE(first->alive);
  EXPECT_EQ(first->hp, 0);
  EXPECT_EQ(second->hp, 9);
  EXPECT_FALSE(game.player_projectiles[0].alive);
  EXPECT_FALSE(game.player_projectiles[1].alive);
}

// A bullet of radius 9 at a distance d right of the ship's centre, resolved as the frame step
// does (grazes first).
TEST_F(Scoring, GrazeParryAndStrikeBandsForARadiusNineBullet) {
  // At these distances a closed window means a strike up to 14, a graze from 14.5 to 53 and
  // nothing at 53.5. An open one parries up to 49, even at 10 and 14 where the bullet would
  // otherwise strike, so the parry has to be decided before the strike. At 30 and 49 a bullet is
  // both grazed and parried; at 49.5 it is only grazed.
  struct Case {
    double d;
    bool open;
    bool grazed, parried, struck;
  };
  const Case cases[] = {
      {0, false, false, false, true},     {14, false, false, false, true},
      {14.5, false, true, false, false},  {53, false, true, false, false},
      {53.5, false, false, false, false}, {10, true, false, true, false},
      {14, true, false, true, false},     {30, true, true, true, false},
      {49, true, true, true, false},      {49.5, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("d " + std::to_string(c.d) + (c.open ? " open" : " closed"));
    // Starts each case from full health and no grazes. The ship has to be put back afterwards, as
    // the distances are measured from SHIP_X and SHIP_Y.
    game.reset();
    game.player.x = SHIP_X;
    game.player.y = SHIP_Y;
    if (c.open) open_window();
    Projectile& p = bullet_at(c.d);
    resolve();
    EXPECT_EQ(p.grazed, c.grazed);
    EXPECT_EQ(game.graze, c.grazed ? 1 : 0);
    EXPECT_EQ(p.team == Team::reflected, c.parried);
    EXPECT_EQ(p.alive, !c.struck);
    EXPECT_EQ(game.player.hp, c.struck ? 11 : 12);
  }
}

TEST_F(Scoring, GrazeAddsFifteenAtAnyComboOnceAndNeverRaisesTheBest) {
  // High enough for the capped multiplier: were grazes multiplied, this one would give 52 and not
  // 15.
  game.combo = 40;
  game.combo_timer = 5;
  Projectile& p = bullet_at(30);
  game.handle_graze();
  EXPECT_EQ(game.score, 15);
  EXPECT_EQ(game.high_score, 0);
  EXPECT_EQ(game.saves, 0);
  EXPECT_EQ(game.combo, 41);
  EXPECT_EQ(game.combo_timer, 180);
  ASSERT_EQ(game.texts.size(), 1u);
  EXPECT_EQ(game.texts[0].text, "GRAZE +15");
  EXPECT_EQ(game.texts[0].x, p.x);
  EXPECT_DOUBLE_EQ(game.texts[0].vy, -0.3);
  EXPECT_EQ(game.texts[0].life, 30);
  EXPECT_EQ(game.texts[0].color, (Rgb{220, 240, 255}));

  game.handle_graze();  // at most once per bullet
  EXPECT_EQ(game.graze, 1);
  EXPECT_EQ(game.score, 15);

  // The next scored event lifts the best past the grazes too.
  game.add_score(10, 0, 0);
  // The best is compared with the whole score, not with the award. At combo 41 the 10 points
  // become 35, so the best goes from 0 to 50, the 15 of the graze included.
  EXPECT_EQ(game.high_score, game.score);
  EXPECT_EQ(game.saves, 1);
}

// What rules out a second graze is the bullet's own grazed flag, not its team, so a bullet first
// parried from too close can still earn one graze.
TEST_F(Scoring, ReflectedBulletNotGrazedBeforeCanBeGrazedAfterwards) {
  Projectile& p = bullet_at(10);  // too close to graze
  open_window();
  resolve();
  ASSERT_EQ(p.team, Team::reflected);
  EXPECT_FALSE(p.grazed);
  p.x = SHIP_X + 40;  // it flew on into the band
  resolve();
  EXPECT_TRUE(p.grazed);
  EXPECT_EQ(game.graze, 1);
}

// The graze adds 1 and reaches 99 exactly; the parry's 2 would then overshoot to 101, so both ways
// of raising the combo are held to the cap.
TEST_F(Scoring, ComboRaisesStopAt99) {
  game.combo = 98;
  bullet_at(30);
  game.handle_graze();
  EXPECT_EQ(game.combo, 99);
  open_window();
  game.handle_collisions();
  EXPECT_EQ(game.combo, 99);
}

// Invulnerability spares the health, the combo and its timer, but the strike itself still happens:
// the bullet is used up and the parry chain is lost.
TEST_F(Scoring, StrikeOnTheInvulnerableShipStillRemovesTheBulletAndBreaksTheChain) {
  game.player.invuln = 30;
  game.combo = 9;
  game.combo_timer = 100;
  game.parry_chain = 4;
  Projectile& p = bullet_at(3);
  game.handle_collisions();
  EXPECT_FALSE(p.alive);
  EXPECT_EQ(game.parry_chain, 0);
  EXPECT_EQ(game.player.hp, 12);
  EXPECT_EQ(game.combo, 9);
  EXPECT_EQ(game.combo_timer, 100);
}

TEST_F(Scoring, BodyContactCostsOnePointAndKeepsTheChain) {
  // One pixel inside the contact distance of 28. Contact leaves the parry chain alone, whereas a
  // bullet or a beam that strikes clears it.
  enemy_at(SHIP_X + 27, SHIP_Y);  // 20 + 8 reach
  auto dead = enemy_at(SHIP_X - 5, SHIP_Y);
  dead->alive = false;  // destroyed earlier this frame: no contact
  game.parry_chain = 3;
  game.handle_collisions();
  EXPECT_EQ(game.player.hp, 11);
  EXPECT_EQ(game.parry_chain, 3);
}

// At distance 0 an enemy bullet would be parried with this window open, or strike without it, so
// only the team can explain that nothing happens.
TEST_F(Scoring, ReflectedBulletNeverHarmsTheShipNorIsParriedAgain) {
  Projectile& p = bullet_at(0);
  p.team = Team::reflected;
  open_window();
  game.handle_collisions();
  EXPECT_TRUE(p.alive);
  EXPECT_EQ(game.player.hp, 12);
  EXPECT_EQ(game.parry_chain, 0);
  EXPECT_EQ(game.score, 0);
}

TEST_F(Scoring, WhileTheParryCoolsABulletStrikesAndTheCooldownBecomes16) {
  // Cooling after a window (34, counted down to 30), with the recast still running.
  game.player.parry_cooldown = 30;
  game.player.parry_recast = 10;
  // Its checks come before the second bullet is added, which may move the stored bullets and leave
  // this reference dangling.
  Projectile& near = bullet_at(20);  // inside the parry circle, outside the strike circle
  game.handle_collisions();
  EXPECT_TRUE(near.alive);
  EXPECT_EQ(near.team, Team::enemy) << "no window open: nothing is parried";
  Projectile& on = bullet_at(3);
  game.handle_collisions();
  EXPECT_FALSE(on.alive);
  EXPECT_EQ(game.player.hp, 11);
  EXPECT_EQ(game.player.parry_cooldown, 16) << "a hit sets the cooldown, even a shorter one";
  EXPECT_EQ(game.player.parry_recast, 10);
}

// The owner's state plays no part in the parry: points, combo, chain, stun and damage are as for a
// living boss. Its health is not held at zero, so the 8 damage takes it to -8, and no break is
// scored for it.
TEST_F(Scoring, LaserOfADestroyedBossIsStillParriedWithTheFullReward) {
  auto owner = std::make_shared<Dummy>(0, 0, 48, 84, 3000);
  owner->hp = 0;
  owner->alive = false;  // destroyed; its beam burns on from where it fell
  LaserBeam& beam = beam_through_ship(owner);
  open_window();
  game.handle_collisions();
  EXPECT_TRUE(beam.parried);
  EXPECT_FALSE(beam.alive);
  EXPECT_EQ(game.score, 588);
  EXPECT_EQ(game.combo, 5);
  EXPECT_EQ(game.parry_chain, 2);
  EXPECT_EQ(text_strings(), (std::vector<std::string>{"LASER PARRY"}));
  EXPECT_EQ(game.player.hp, 12);
  EXPECT_EQ(owner->stun, 110);
  EXPECT_EQ(owner->hp, -8);
}

// Each beam counts as a parry of its own, scored after its own raise of the combo: 5, then 10.
// Damage adds up to 16, but the stun stays at 110 and is not doubled.
TEST_F(Scoring, TwoBeamsThroughTheShipAreBothParriedInOnePass) {
  auto owner = std::make_shared<Dummy>(0, 0, 48, 84, 3000);
  LaserBeam& first = beam_through_ship(owner);
  // The copy shares the owner with the original. Adding it may move the stored beams, so the
  // checks below walk the list and do not use first again.
  game.lasers.push_back(first);  // the pair's second beam on the same line
  open_window();
  game.handle_collisions();
  for (const LaserBeam& beam : game.lasers) {
    EXPECT_TRUE(beam.parried);
    EXPECT_FALSE(beam.alive);
  }
  EXPECT_EQ(game.combo, 10);
  EXPECT_EQ(game.parry_chain, 4);
  EXPECT_EQ(game.score, 588 + 756);  // 420 x 1.40, then 420 x 1.80
  EXPECT_EQ(text_strings(), (std::vector<std::string>{"LASER PARRY", "LASER PARRY"}));
  EXPECT_EQ(game.player.parry_timer, 6 + 2 * 5);
  EXPECT_EQ(game.player.hp, 12);
  EXPECT_EQ(owner->stun, 110);
  EXPECT_EQ(owner->hp, 84 - 16);
}

}  // namespace
}  // namespace vellicor::testing
