// The ship's rules: movement, dash, parry window, volleys, damage, timers and trail.
#include <cmath>
#include <initializer_list>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "actor_game.h"

namespace vellicor {
namespace {

using namespace vellicor::testing;  // NOLINT: key constants and fixtures

// The ship driven directly, frame by frame, with a bare session behind it.
class PlayerTest : public ::testing::Test {
 protected:
  // Declaration order matters: game is built from h, and ship refers to the player inside game.
  // Assigning ship = Player() therefore replaces the session's own ship, and the reference stays
  // good.
  Headless h;
  ActorGame game{h};
  Player& ship = game.player;

  // One call of Player::update alone, without the session's frame step. Particles therefore stay
  // where they were spawned, shots come back to the caller instead of joining the session's list,
  // and parry or dash counts as a new press on every call that sets it, with no edge detection
  // between.
  std::vector<Projectile> step(std::initializer_list<KeyCode> keys = {}, bool parry = false,
                               bool dash = false) {
    JustPressed just;
    just.parry = parry;
    just.dash = dash;
    return ship.update(held(keys), just, game);
  }
};

// --- movement ----------------------------------------------------------------------------------

struct MoveCase {
  const char* name;
  std::vector<KeyCode> keys;
  double dx, dy;  // displacement in one frame
  Vec2 dir;
};

// Each held axis moves 5.4, or 3.0 with focus, so an unfocused diagonal covers about 7.6 px. The
// direction is normalised all the same, to 0.707 per axis. With no net movement it keeps its
// starting value, straight up.
TEST_F(PlayerTest, MovesPerHeldAxisWithoutNormalisingDiagonals) {
  const double d = std::sqrt(0.5);
  const MoveCase cases[] = {
      {"nothing", {}, 0.0, 0.0, {0.0, -1.0}},
      {"right", {KEY_RIGHT}, 5.4, 0.0, {1.0, 0.0}},
      {"left and right cancel", {KEY_LEFT, KEY_RIGHT}, 0.0, 0.0, {0.0, -1.0}},
      {"up and right", {KEY_UP, KEY_RIGHT}, 5.4, -5.4, {d, -d}},
      {"down and left", {KEY_DOWN, KEY_LEFT}, -5.4, 5.4, {-d, d}},
      {"focused up", {KEY_UP, KEY_FOCUS}, 0.0, -3.0, {0.0, -1.0}},
      {"focused diagonal", {KEY_DOWN, KEY_RIGHT, KEY_FOCUS}, 3.0, 3.0, {d, d}},
  };
  for (const MoveCase& c : cases) {
    ship = Player();
    // step() takes a braced list, which a case's vector cannot become, so the keys are pressed one
    // by one and update is called directly.
    KeySnapshot keys;
    for (KeyCode k : c.keys) keys.press(k);
    ship.update(held(keys), JustPressed{}, game);
    EXPECT_NEAR(ship.x - 640.0, c.dx, 1e-9) << c.name;
    EXPECT_NEAR(ship.y - 610.0, c.dy, 1e-9) << c.name;
    EXPECT_NEAR(ship.dir.x, c.dir.x, 1e-12) << c.name;
    EXPECT_NEAR(ship.dir.y, c.dir.y, 1e-12) << c.name;
  }
}

TEST_F(PlayerTest, DirectionIsKeptWhenNothingOrOnlyOpposingKeysAreHeld) {
  step({KEY_LEFT});
  step({});
  step({KEY_UP, KEY_DOWN});
  EXPECT_EQ(ship.dir, (Vec2{-1.0, 0.0}));
}

struct ClampCase {
  const char* name;
  double x, y;
  std::vector<KeyCode> keys;
  bool dash;
  double end_x, end_y;
};

// The ship is kept to x 418 .. 862 and y 66 .. 658, dash included: from 430, moving and dashing
// left would reach 340.6, and it ends at 418. With no key held a new ship dashes up, so 100 - 84 =
// 16 becomes 66.
TEST_F(PlayerTest, StaysInsideTheClampBoundsAfterMovesAndDashes) {
  const ClampCase cases[] = {
      {"dash left from 430", 430.0, 400.0, {KEY_LEFT}, true, 418.0, 400.0},
      {"walk left from 420", 420.0, 400.0, {KEY_LEFT}, false, 418.0, 400.0},
      {"right edge", 860.0, 400.0, {KEY_RIGHT}, false, 862.0, 400.0},
      {"top edge", 640.0, 70.0, {KEY_UP}, false, 640.0, 66.0},
      {"bottom edge", 640.0, 655.0, {KEY_DOWN}, false, 640.0, 658.0},
      {"dash up from the top", 640.0, 100.0, {}, true, 640.0, 66.0},
  };
  for (const ClampCase& c : cases) {
    ship = Player();
    ship.x = c.x;
    ship.y = c.y;
    KeySnapshot keys;
    for (KeyCode k : c.keys) keys.press(k);
    JustPressed just;
    just.dash = c.dash;
    ship.update(held(keys), just, game);
    EXPECT_DOUBLE_EQ(ship.x, c.end_x) << c.name;
    EXPECT_DOUBLE_EQ(ship.y, c.end_y) << c.name;
  }
}

// --- dash ----------------------------------------------------------------------------------------

TEST_F(PlayerTest, DashGoes84AlongTheDirectionHeldOrLastMoved) {
  step({}, false, true);  // before any move: straight up
  EXPECT_DOUBLE_EQ(ship.x, 640.0);
  EXPECT_DOUBLE_EQ(ship.y, 610.0 - 84.0);

  ship = Player();
  step({KEY_UP, KEY_RIGHT}, false, true);  // diagonal: about 59.4 px per axis, plus the move
  // The dash follows the normalised direction: 84 x 0.7071 = 59.397 on each axis.
  EXPECT_NEAR(ship.x - 640.0 - 5.4, 59.397, 1e-3);
  EXPECT_NEAR(610.0 - ship.y - 5.4, 59.397, 1e-3);

  ship = Player();
  ship.x = 700.0;
  step({KEY_LEFT});
  step({}, false, true);  // released: the last direction moved
  EXPECT_DOUBLE_EQ(ship.x, 700.0 - 5.4 - 84.0);

  ship = Player();
  step({KEY_RIGHT, KEY_FOCUS}, false, true);  // focus slows the move, not the dash
  EXPECT_DOUBLE_EQ(ship.x, 640.0 + 84.0 + 3.0);
}

TEST_F(PlayerTest, DashEvery24FramesWithInvulnerabilityThroughNPlus8) {
  std::vector<int> dash_frames;
  std::vector<int> invulnerable_frames;
  for (int frame = 0; frame < 60; ++frame) {
    const double before = ship.y;
    step({}, false, true);  // a fresh press on every frame
    if (ship.y < before) dash_frames.push_back(frame);
    ship.y = 400.0;                                             // keep clear of the top edge
    if (ship.invuln > 0) invulnerable_frames.push_back(frame);  // as collisions would see it
  }
  // A dash leaves the cooldown at 23 on its own frame, so it reaches 0 on frame 23 and the press
  // on 24 is taken.
  EXPECT_EQ(dash_frames, (std::vector<int>{0, 24, 48}));
  std::vector<int> expected;
  for (int start : {0, 24, 48}) {
    for (int f = start; f <= start + 8 && f < 60; ++f) expected.push_back(f);
  }
  EXPECT_EQ(invulnerable_frames, expected);
}

TEST_F(PlayerTest, DashDoesNotShortenALongerInvulnerability) {
  ship.invuln = 50;
  step({}, false, true);
  EXPECT_EQ(ship.invuln, 49);
  EXPECT_EQ(ship.dash_cooldown, 23);
}

// --- parry ---------------------------------------------------------------------------------------

TEST_F(PlayerTest, ParryWindowIsSeenAs12AndTheNextParryComesOnNPlus47) {
  const int n = 3;
  for (int f = 0; f < n; ++f) step();
  std::vector<int> starts;
  std::vector<int> parrying;
  for (int f = n; f < n + 60; ++f) {
    step({}, true);  // pressed anew on every frame: only a ready ship takes it
    if (ship.parry_recast == 24) starts.push_back(f);  // 25 set and counted once: a start
    if (ship.is_parrying()) parrying.push_back(f);
    if (f == n) {
      EXPECT_EQ(ship.parry_timer, 12) << "as collision resolution sees it on the opening frame";
      EXPECT_EQ(ship.parry_cooldown, 0);
    }
    if (f == n + 12) {
      EXPECT_EQ(ship.parry_timer, 0);
      EXPECT_EQ(ship.parry_cooldown, 34) << "set on closing, not counted on that frame";
    }
  }
  // The window shows on 12 frames, n to n + 11. Closing on n + 12 sets 34, which runs out on n +
  // 46, so the press on n + 47 is the next one taken. The recast count, 24 on the opening frame,
  // is spent long before that.
  EXPECT_EQ(starts, (std::vector<int>{n, n + 47}));
  std::vector<int> expected;
  for (int f = n; f <= n + 11; ++f) expected.push_back(f);
  for (int f = n + 47; f <= n + 58; ++f) expected.push_back(f);
  EXPECT_EQ(parrying, expected);
}

TEST_F(PlayerTest, ParryOpensARingAtTheShipAfterItsMove) {
  // Move and dash both come before the ring: 640 + 5.4 + 84 puts the ship at 729.4 and the first
  // particle at 771.4. The ring has not drifted, because step() updates no particles.
  step({KEY_RIGHT}, true, true);
  ASSERT_EQ(game.particles.size(), 16u);
  const Particle& first = game.particles.front();
  EXPECT_NEAR(first.x, ship.x + 42.0, 1e-9);
  EXPECT_NEAR(first.y, ship.y, 1e-9);
  EXPECT_EQ(first.color, (Rgb{120, 240, 255}));
}

TEST_F(PlayerTest, SuccessesLengthenTheOpenWindow) {
  step({}, true);
  ship.on_parry_success();
  ship.on_parry_success();
  // The two successes add 10 to the 12 left. The cooldown waits for the later close: the last of
  // 22 quiet steps takes the timer to 0 and sets the usual 34.
  EXPECT_EQ(ship.parry_timer, 22);
  for (int i = 0; i < 22; ++i) step();
  EXPECT_FALSE(ship.is_parrying());
  EXPECT_EQ(ship.parry_cooldown, 34);
}

// Through the session's edge detection: a press during the cooldown is forgotten, holding the
// key does not re-arm it, and only a new press on a ready ship opens a window.
TEST(PlayerInSession, AParryPressedWhileCoolingIsLost) {
  Headless h;
  ActorGame game(h);
  std::vector<int> starts;
  for (int f = 0; f < 120; ++f) {
    // Pressed on 0 (opens) and released on 20; pressed again on 30 (cooling) and held to 90;
    // released and pressed once more on 100.
    const bool down = f < 20 || (f >= 30 && f < 90) || f >= 100;
    // The ship is ready again on frame 47, but the key has been down since 30, so no new press
    // comes until 100.
    if (down) {
      game.frame_with({KEY_PARRY});
    } else {
      game.frame_with({});
    }
    if (game.player.parry_recast == 24) starts.push_back(f);
  }
  EXPECT_EQ(starts, (std::vector<int>{0, 100}));
}

// --- firing --------------------------------------------------------------------------------------

TEST_F(PlayerTest, VolleyHasThreeShotsInOffsetOrder) {
  ship.x = 600.0;
  ship.y = 500.0;
  const std::vector<Projectile> shots = step({KEY_SHOOT});
  ASSERT_EQ(shots.size(), 3u);
  // Offset in x and sideways speed of each shot: the outer two start 12.8 to the side and drift
  // away from the middle by 0.48 a frame.
  const double expect[3][3] = {{-12.8, -0.48}, {0.0, 0.0}, {12.8, 0.48}};
  for (int i = 0; i < 3; ++i) {
    const Projectile& s = shots[static_cast<size_t>(i)];
    EXPECT_NEAR(s.x, 600.0 + expect[i][0], 1e-9) << i;
    EXPECT_DOUBLE_EQ(s.y, 480.0) << i;
    EXPECT_NEAR(s.vx, expect[i][1], 1e-12) << i;
    EXPECT_DOUBLE_EQ(s.vy, -11.5) << i;
    EXPECT_EQ(s.radius, 5);
    EXPECT_EQ(s.damage, 1);
    EXPECT_EQ(s.team, Team::player);
    EXPECT_EQ(s.color, (Rgb{190, 240, 255}));
    EXPECT_EQ(s.source, nullptr);
    EXPECT_TRUE(s.alive);
    EXPECT_EQ(s.age, 0);
  }
}

struct VolleyCase {
  const char* name;
  bool focused;
  std::vector<int> fire_frames;
};

TEST_F(PlayerTest, VolleysEvery5FramesOr4WhenFocused) {
  const VolleyCase cases[] = {
      {"normal", false, {0, 5, 10, 15}},
      {"focused", true, {0, 4, 8, 12, 16}},
  };
  for (const VolleyCase& c : cases) {
    ship = Player();
    std::vector<int> fired;
    for (int f = 0; f < 20; ++f) {
      const auto shots = c.focused ? step({KEY_SHOOT, KEY_FOCUS}) : step({KEY_SHOOT});
      if (!shots.empty()) fired.push_back(f);
    }
    EXPECT_EQ(fired, c.fire_frames) << c.name;
  }
}

TEST(PlayerInSession, ShotsJoinThePlayerListAndMoveInTheFrameTheyAreFired) {
  Headless h;
  ActorGame game(h);
  game.frame_with({KEY_SHOOT});
  ASSERT_EQ(game.player_projectiles.size(), 3u);
  // Fired 20 above the ship at 610, then moved 11.5 in the same session frame: 578.5, and age 1.
  // The middle shot has no sideways speed, so x stays 640.
  const Projectile& middle = game.player_projectiles[1];
  EXPECT_DOUBLE_EQ(middle.x, 640.0);
  EXPECT_DOUBLE_EQ(middle.y, 610.0 - 20.0 - 11.5);
  EXPECT_EQ(middle.age, 1);
  EXPECT_TRUE(game.enemy_projectiles.empty());
}

// --- damage --------------------------------------------------------------------------------------

TEST_F(PlayerTest, DamageDuringAnOpenWindowClosesItWithCooldown16) {
  game.combo = 9;
  game.combo_timer = 100;
  step({}, true);  // window open: timer 12, recast 24
  ship.take_damage(1, game);
  EXPECT_EQ(ship.hp, 11);
  EXPECT_EQ(ship.parry_timer, 0);
  // 16 here, against the 34 of a window that runs out by itself.
  EXPECT_EQ(ship.parry_cooldown, 16);
  EXPECT_EQ(ship.parry_recast, 24) << "unchanged by damage";
  EXPECT_EQ(ship.invuln, 70);
  EXPECT_EQ(game.combo, 0);
  EXPECT_EQ(game.combo_timer, 0);
  // The ring of the parry (16) and the burst of the hit (24 at the ship).
  ASSERT_EQ(game.particles.size(), 16u + 24u);
  EXPECT_EQ(game.particles.back().color, (Rgb{255, 140, 140}));
  EXPECT_DOUBLE_EQ(game.particles.back().x, ship.x);
}

TEST_F(PlayerTest, ASecondHitInTheSameFrameDoesNothing) {
  ship.take_damage(1, game);
  // Set after the first hit broke the combo. If the second hit counted, this would go back to 0,
  // hp would drop to 8 and another 24 particles would appear.
  game.combo = 5;
  ship.take_damage(3, game);
  EXPECT_EQ(ship.hp, 11);
  EXPECT_EQ(ship.invuln, 70);
  EXPECT_EQ(game.combo, 5);
  EXPECT_EQ(game.particles.size(), 24u);
}

TEST_F(PlayerTest, HurtAgainFromTheSeventiethFrameAfterAHit) {
  ship.take_damage(1, game);  // frame M, during collision resolution
  // The hit leaves 70, and step f brings it to 70 - f: still 1 after 69 steps, and 0 after the
  // next. The refused hits in between must not start the count again, or the last one would be
  // refused too.
  for (int f = 1; f < 70; ++f) {
    step();
    ship.take_damage(1, game);
    ASSERT_EQ(ship.hp, 11) << "frame M + " << f;
  }
  step();
  ship.take_damage(1, game);  // frame M + 70
  EXPECT_EQ(ship.hp, 10);
}

TEST_F(PlayerTest, HealthNeverGoesBelowZeroNorRisesFromANegativeHit) {
  const int cases[][3] = {{1, 2, 0}, {12, 12, 0}, {3, 1000000, 0}, {5, -4, 5}, {5, 0, 5}};
  for (const auto& c : cases) {
    // A hit in the case before can leave invulnerability, which would hide this one's result; a
    // new ship has none.
    ship = Player();
    ship.hp = c[0];
    ship.take_damage(c[1], game);
    EXPECT_EQ(ship.hp, c[2]) << c[0] << " - " << c[1];
  }
}

// --- trail ---------------------------------------------------------------------------------------

TEST_F(PlayerTest, TrailHoldsAtMost11WithTheNewestAtTheShip) {
  step({KEY_RIGHT});
  ASSERT_EQ(ship.trail.size(), 1u);
  EXPECT_EQ(ship.trail[0].life, 11);
  for (int f = 1; f < 40; ++f) {
    step({KEY_RIGHT});
    ASSERT_LE(ship.trail.size(), 11u) << f;
  }
  // An entry starts at life 11 and loses one a frame, so ten frames later it is at 1 and on the
  // next it is gone. One entry joins per frame, hence 11 of them, with lives 1 to 11 from front to
  // back.
  ASSERT_EQ(ship.trail.size(), 11u);
  EXPECT_DOUBLE_EQ(ship.trail.back().x, ship.x);
  EXPECT_EQ(ship.trail.back().life, 11);
  EXPECT_EQ(ship.trail.front().life, 1);
  for (size_t i = 1; i < ship.trail.size(); ++i) {
    EXPECT_EQ(ship.trail[i].life, ship.trail[i - 1].life + 1) << "oldest first";
  }
}

}  // namespace
}  // namespace vellicor
