// Particles, floating texts and the two spawners.
#include <cmath>

#include <gtest/gtest.h>

#include "actor_game.h"

namespace vellicor {
namespace {

using namespace vellicor::testing;  // NOLINT: fixtures

constexpr double PI = 3.14159265358979323846;

// Each test gets a new session that starts no wave, so the lists hold just what the test puts
// there. h stands before game because members are built in order and game is built from h.
class EffectsTest : public ::testing::Test {
 protected:
  Headless h;
  ActorGame game{h};
};

TEST_F(EffectsTest, RingStartsOnItsRadiusAndDriftsOutwardWithDamping) {
  game.spawn_ring(600.0, 300.0, Rgb{140, 250, 255}, 42);
  ASSERT_EQ(game.particles.size(), 16u);
  // A copy, so moving it leaves the sixteen in the session at their starting places for the loop
  // below.
  Particle first = game.particles[0];
  EXPECT_DOUBLE_EQ(first.x, 642.0);
  EXPECT_DOUBLE_EQ(first.y, 300.0);
  first.update();
  EXPECT_NEAR(first.x - 600.0, 43.6, 1e-9) << "the first move is at full speed";
  first.update();
  // The second move covers 1.576, which is 1.6 x 0.985: the speed is damped after the first move,
  // not before it.
  EXPECT_NEAR(first.x - 600.0, 45.176, 1e-9);
  EXPECT_EQ(first.life, 18);

  for (int i = 0; i < 16; ++i) {
    const Particle& p = game.particles[static_cast<size_t>(i)];
    const double angle = i / 16.0 * 2.0 * PI;
    EXPECT_NEAR(p.x, 600.0 + 42.0 * std::cos(angle), 1e-9) << i;
    EXPECT_NEAR(p.y, 300.0 + 42.0 * std::sin(angle), 1e-9) << i;
    EXPECT_NEAR(std::hypot(p.vx, p.vy), 1.6, 1e-12) << i;
    EXPECT_EQ(p.life, 20);
    EXPECT_EQ(p.radius, 2);
    EXPECT_EQ(p.color, (Rgb{140, 250, 255}));
  }
  // Clockwise on screen: the second particle lies below the first's horizontal (y grows down).
  EXPECT_GT(game.particles[1].y, 300.0);
}

TEST_F(EffectsTest, BurstDrawsAngleSpeedLifeRadiusInThatOrderPerParticle) {
  // Copied, not referenced, so the twin can repeat the draws spawn_burst makes from the session's
  // generator. A change in their order or number shifts the values compared below.
  Random twin = game.rng;  // the same generator state
  game.spawn_burst(500.0, 200.0, Rgb{255, 255, 255}, 5, 5.2);
  ASSERT_EQ(game.particles.size(), 5u);
  for (const Particle& p : game.particles) {
    const double angle = twin.uniform() * 2.0 * PI;
    const double speed = twin.uniform(1.0, 5.2);
    const int life = twin.randint(18, 34);
    const int radius = twin.randint(2, 4);
    EXPECT_DOUBLE_EQ(p.x, 500.0);
    EXPECT_DOUBLE_EQ(p.y, 200.0);
    EXPECT_DOUBLE_EQ(p.vx, std::cos(angle) * speed);
    EXPECT_DOUBLE_EQ(p.vy, std::sin(angle) * speed);
    EXPECT_EQ(p.life, life);
    EXPECT_EQ(p.radius, radius);
  }
  EXPECT_EQ(game.rng.uniform(), twin.uniform()) << "four draws per particle, no more";
}

TEST_F(EffectsTest, BurstOfZeroOrFewerAppendsAndDrawsNothing) {
  for (int count : {0, -3}) {
    Random twin = game.rng;
    game.spawn_burst(500.0, 200.0, Rgb{255, 255, 255}, count, 3.0);
    EXPECT_TRUE(game.particles.empty()) << count;
    // Equal next draws mean the call left the generator where it was.
    EXPECT_EQ(game.rng.uniform(), twin.uniform()) << count;
  }
}

// An item whose life reaches 0 goes in that same update: life 1 is gone, while life 2 stays with 1
// left and has moved from 510 to 511.
TEST_F(EffectsTest, ItemsAtLifeOneAreRemovedInTheSessionFrameThatEndsThem) {
  game.particles.push_back(Particle{500.0, 300.0, 1.0, 0.0, 1, Rgb{255, 0, 0}, 3});
  game.particles.push_back(Particle{510.0, 300.0, 1.0, 0.0, 2, Rgb{0, 255, 0}, 3});
  game.texts.push_back(FloatingText{"GONE", 600.0, 300.0, -0.45, 1, Rgb{240, 245, 255}});
  game.texts.push_back(FloatingText{"+100", 620.0, 300.0, -0.45, 45, Rgb{240, 245, 255}});
  game.frame_with({});
  ASSERT_EQ(game.particles.size(), 1u);
  EXPECT_EQ(game.particles[0].life, 1);
  EXPECT_DOUBLE_EQ(game.particles[0].x, 511.0);
  ASSERT_EQ(game.texts.size(), 1u);
  EXPECT_EQ(game.texts[0].text, "+100");
}

TEST(FloatingTextUpdate, RisesByVyAndKeepsX) {
  FloatingText t{"+100", 640.0, 300.0, -0.45, 45, Rgb{240, 245, 255}};
  for (int i = 0; i < 10; ++i) t.update();
  EXPECT_DOUBLE_EQ(t.x, 640.0);
  // Ten rises of 0.45 from 300; unlike a ring particle's, this speed is not damped.
  EXPECT_NEAR(t.y, 295.5, 1e-9);
  EXPECT_EQ(t.life, 35);
}

// Channels are cut to whole numbers, not rounded: 140 x 20/36 is 77.8 and gives 77, 255 x 20/36 is
// 141.7 and gives 141. A factor below 0 counts as 0, hence black.
TEST(Darken, ScalesTowardBlackWithTheFactorClamped) {
  struct Case {
    Rgb in;
    double factor;
    Rgb out;
  } cases[] = {
      {{140, 250, 255}, 20 / 36.0, {77, 138, 141}},  {{240, 245, 255}, 1.0, {240, 245, 255}},
      {{240, 245, 255}, 45 / 36.0, {240, 245, 255}},  // above 1: full colour, not brighter
      {{220, 240, 255}, 30 / 45.0, {146, 160, 170}}, {{255, 255, 255}, -0.5, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Rgb got = darken(c.in, c.factor);
    EXPECT_EQ(got, c.out) << c.factor << " -> " << got.r << "," << got.g << "," << got.b;
  }
}

}  // namespace
}  // namespace vellicor
