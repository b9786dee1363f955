// BlueSovereign: path, volleys, phases, the twin lasers, and the laser-parry stun.
#include "enemies/boss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "combat_game.h"

namespace vellicor::testing {
namespace {

// One update's volley, reduced to its size and its first shot. In phase 1 the slower extra shots
// come last, so `speed` is that of the main twelve.
struct Volley {
  int shots;
  double spin;  // direction of the first shot
  double speed;
};

// Runs the boss alone for `updates` updates against a still ship, recording what it fires.
struct BossRun {
  explicit BossRun(Headless& h) : game(h), boss(std::make_shared<BlueSovereign>(320, 500)) {
    game.enemies.push_back(boss);
  }

  // Advances only the boss. Nothing else in the session moves or is removed, so a change in a
  // list's size across the call means the boss fired in that update. Sizes are sampled afresh on
  // each call, so a test may clear the lists between steps.
  void step() {
    const size_t bullets = game.enemy_projectiles.size();
    const size_t beams = game.lasers.size();
    boss->update(game);
    const int t = boss->time;
    phases[t] = boss->phase;
    if (game.enemy_projectiles.size() != bullets) {
      const Projectile& first = game.enemy_projectiles[bullets];
      // The old size is the index of the first new shot. Spin is read back from that shot's
      // velocity because `boss->spin` has already moved on to the next volley's value.
      volleys[t] = {static_cast<int>(game.enemy_projectiles.size() - bullets),
                    heading(first.vx, first.vy), std::hypot(first.vx, first.vy)};
    }
    if (game.lasers.size() != beams) laser_pairs.push_back(t);
  }

  CombatGame game;
  std::shared_ptr<BlueSovereign> boss;
  std::map<int, Volley> volleys;  // by update
  std::map<int, int> phases;      // phase after each update
  std::vector<int> laser_pairs;   // updates that fired a pair
};

TEST(Boss, IgnoresItsConstructorPositionAfterTheFirstUpdate) {
  Headless h;
  BossRun run(h);
  EXPECT_EQ(run.boss->x, 320);
  EXPECT_TRUE(run.boss->is_boss);
  EXPECT_EQ(run.boss->hp_max, 84);
  run.step();
  EXPECT_NEAR(run.boss->x, 759.98, 0.005);
  EXPECT_NEAR(run.boss->y, 112.50, 0.005);
  // The path is absolute, so the 320 passed to the constructor leaves no trace: 640 + cos(0.018) *
  // 120 = 759.98.
  EXPECT_DOUBLE_EQ(run.boss->x, PLAYFIELD_CENTER_X + std::cos(0.018) * 120);
}

TEST(Boss, TimelineWithoutStuns) {
  Headless h;
  BossRun run(h);
  // Phase 0 fires every 28 updates and turns the next volley by +11 degrees; phase 1 waits 48 and
  // turns by -17. The volley at 336 still sets both for its successor, hence 384 and 15 - 17 = -2,
  // seen as 358.
  for (int t = 1; t <= 560; ++t) run.step();

  // Every volley up to t 540 with the spin it fired at; the gap between volleys is the delay
  // of the phase the previous volley was fired in.
  const std::vector<std::pair<int, double>> expected = {
      {24, 0},   {52, 11},  {80, 22},   {108, 33}, {136, 44}, {164, 55}, {192, 66}, {240, 49},
      {288, 32}, {336, 15}, {384, 358}, {412, 9},  {440, 20}, {468, 31}, {496, 42}, {524, 53}};
  std::vector<std::pair<int, double>> fired;
  for (const auto& [t, v] : run.volleys) {
    // The run goes on to 560, so it also records the volley due at 524 + 28 = 552, which is left
    // out here.
    if (t <= 540) fired.push_back({t, v.spin});
  }
  ASSERT_EQ(fired.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fired[i].first, expected[i].first);
    EXPECT_LT(angle_gap(fired[i].second, expected[i].second), 1e-6) << "t " << expected[i].first;
    const bool phase1 = expected[i].first > 180 && expected[i].first < 360;
    EXPECT_EQ(run.volleys[expected[i].first].shots, phase1 ? 18 : 12);
    EXPECT_NEAR(run.volleys[expected[i].first].speed, phase1 ? 4.8 : 4.1, 1e-9);
  }

  EXPECT_EQ(run.phases[179], 0);
  EXPECT_EQ(run.phases[180], 1);
  EXPECT_EQ(run.phases[359], 1);
  EXPECT_EQ(run.phases[360], 0);
  EXPECT_EQ(run.phases[539], 0);
  EXPECT_EQ(run.phases[540], 1);
  // Pairs keep their own 190-update rhythm from 140 on, whatever the phase.
  EXPECT_EQ(run.laser_pairs, (std::vector<int>{140, 330, 520}));
}

TEST(Boss, PhaseOneVolleyAddsSixLargerSlowerShotsBetweenTheTwelve) {
  Headless h;
  BossRun run(h);
  for (int t = 1; t < 192; ++t) run.step();
  const size_t before = run.game.enemy_projectiles.size();
  run.step();
  ASSERT_EQ(run.game.enemy_projectiles.size() - before, 18u);
  for (int i = 0; i < 18; ++i) {
    const Projectile& p = run.game.enemy_projectiles[before + static_cast<size_t>(i)];
    const bool extra = i >= 12;
    // The twelve start at 66 and stand 30 degrees apart. The extras start 15 degrees further and
    // stand 60 apart, so they fill every second gap: 81 lies between 66 and 96, 141 between 126
    // and 156.
    const double dir = extra ? 81 + 60.0 * (i - 12) : 66 + 30.0 * i;
    EXPECT_LT(angle_gap(heading(p.vx, p.vy), dir), 1e-6) << i;
    EXPECT_NEAR(std::hypot(p.vx, p.vy), extra ? 3.3 : 4.8, 1e-9);
    EXPECT_EQ(p.radius, extra ? 11 : 9);
    EXPECT_EQ(p.color, extra ? (Rgb{210, 242, 255}) : (Rgb{150, 220, 255}));
    EXPECT_EQ(p.team, Team::enemy);
    EXPECT_EQ(p.damage, 1);
    EXPECT_EQ(p.source, run.boss);
  }
  EXPECT_DOUBLE_EQ(run.boss->spin, 49.0);
}

TEST(Boss, LaserPairFlanksTheShipBy28Degrees) {
  Headless h;
  BossRun run(h);
  run.game.player.x = 500;
  run.game.player.y = 600;
  for (int t = 1; t <= 140; ++t) run.step();
  ASSERT_EQ(run.game.lasers.size(), 2u);
  // The aim is taken from where the boss stands after update 140, so the pair is fired after the
  // boss has moved.
  const double aim = heading(run.game.player.x - run.boss->x, run.game.player.y - run.boss->y);
  const double sides[] = {-28, 28};
  for (size_t i = 0; i < 2; ++i) {
    const LaserBeam& beam = run.game.lasers[i];
    EXPECT_LT(angle_gap(beam.angle_deg, aim + sides[i]), 1e-9);
    EXPECT_EQ(beam.owner, run.boss);
    EXPECT_EQ(beam.width, 18);
    EXPECT_EQ(beam.timer, 52);
    EXPECT_EQ(beam.active_frames, 22);
  }
  EXPECT_EQ(run.boss->laser_timer, 190);
}

// The laser-parry case, through the collision pass: the pair fired at t 140 first turns active
// on update 169; the ship stands on one beam with its window open.
TEST(Boss, LaserParryStunsThroughUpdate278AndTheScheduleResumesWhereItStood) {
  Headless h;
  BossRun run(h);
  CombatGame& game = run.game;
  for (int t = 1; t <= 169; ++t) {
    run.step();
    // A beam gets its first update in the same pass that fires it. Updates 140 through 169 make
    // 30, which is the 52-frame timer less the 22 active frames.
    for (LaserBeam& beam : game.lasers) beam.update();
    if (t < 169) {
      for (const LaserBeam& beam : game.lasers) EXPECT_FALSE(beam.active()) << t;
    }
  }
  ASSERT_EQ(game.lasers.size(), 2u);
  ASSERT_TRUE(game.lasers[0].active());
  const double rad = game.lasers[0].angle_deg * 3.14159265358979323846 / 180.0;
  // 300 pixels out along the first beam. The second is 56 degrees away, so its line passes about
  // 249 pixels from the ship and only one beam can be parried.
  game.player.x = run.boss->x + std::cos(rad) * 300;
  game.player.y = run.boss->y + std::sin(rad) * 300;
  game.player.parry_timer = 6;
  game.enemy_projectiles.clear();
  game.handle_collisions();

  EXPECT_FALSE(game.lasers[0].alive);
  EXPECT_TRUE(game.lasers[0].parried);
  EXPECT_TRUE(game.lasers[1].alive) << "the other beam of the pair is a beam of its own";
  EXPECT_EQ(run.boss->stun, 110);
  EXPECT_EQ(run.boss->hp, 76);
  EXPECT_EQ(game.combo, 5);
  EXPECT_EQ(game.parry_chain, 2);

  game.player = Player();  // back out of the way, window closed
  game.lasers.clear();
  for (int t = 170; t <= 460; ++t) run.step();
  // The stun of 110 is counted down before the boss acts: update 278 leaves 1, update 279 leaves 0
  // and the boss acts again.
  for (int t = 170; t <= 278; ++t) EXPECT_EQ(run.phases[t], 0) << t;
  EXPECT_GT(run.boss->stun, -1);
  // Stunned through 278: nothing fired, and no phase change at 180.
  for (const auto& [t, v] : run.volleys) {
    EXPECT_FALSE(t > 169 && t < 301) << "volley at " << t;
  }
  // At 169 the volley due at 192 had 23 updates to go, and 278 + 23 = 301. It keeps the held spin
  // of 66, and is a phase 0 volley because the change at 180 was missed.
  ASSERT_TRUE(run.volleys.count(301));
  EXPECT_EQ(run.volleys[301].shots, 12);
  EXPECT_LT(angle_gap(run.volleys[301].spin, 66), 1e-6);
  EXPECT_NEAR(run.volleys[301].speed, 4.1, 1e-9);
  EXPECT_EQ(run.phases[359], 0);
  // Time runs on during the stun and the missed change is not made up, so 360 switches 0 to 1,
  // where an unstunned boss returns to 0.
  EXPECT_EQ(run.phases[360], 1);
  // The second pair had 161 updates left at 169, and 278 + 161 = 439.
  EXPECT_EQ(run.laser_pairs, (std::vector<int>{140, 439}));
}

TEST(Boss, StunEndingOnAPhaseUpdateStillChangesPhase) {
  Headless h;
  BossRun run(h);
  for (int t = 1; t <= 170; ++t) run.step();
  run.boss->parry_stun(10);  // counted down to 0 by the base step of update 180
  for (int t = 171; t <= 180; ++t) run.step();
  EXPECT_EQ(run.boss->stun, 0);
  EXPECT_EQ(run.phases[180], 1);
}

TEST(Boss, StunAfterAReflectedBulletSilencesItFor79Updates) {
  Headless h;
  BossRun run(h);
  // Ten updates in, neither the volley due at 24 nor the pair due at 140 has fired, so both timers
  // are mid-count and a single step lowers each by one without a reset.
  for (int t = 1; t <= 10; ++t) run.step();
  run.boss->parry_stun(80);
  const int fire = run.boss->fire;
  const int laser = run.boss->laser_timer;
  for (int i = 1; i < 80; ++i) run.step();
  EXPECT_EQ(run.boss->fire, fire);
  EXPECT_EQ(run.boss->laser_timer, laser);
  run.step();
  EXPECT_EQ(run.boss->fire, fire - 1);
  EXPECT_EQ(run.boss->laser_timer, laser - 1);
}

}  // namespace
}  // namespace vellicor::testing
