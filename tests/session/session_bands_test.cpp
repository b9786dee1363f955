// The session's actors drawn in bands on several threads give every frame of a story, and of a
// bullet stress, bit for bit as on one core: the pixels and the marks the window reads. Drawing
// in bands reads the game and touches neither it nor the generator, so the two runs stay alike.
// So does a session drawing in the pictures another handed it.
#include <gtest/gtest.h>

#include <cstring>

#include "support/autoplay.h"
#include "support/headless.h"

namespace vellicor {
namespace {

struct Pilot {
  explicit Pilot(int threads) : s(99) {
    s.game->draw_threads = {threads, 0};  // every frame in bands, however light
    s.screen.track_changes();
  }
  void frame() {
    s.keyboard.keys = pilot.decide(*s.game);
    s.game->update();
    s.game->draw();
  }
  testing::HeadlessSession s;
  testing::Autoplay pilot;
};

// Equal pictures and change marks; the marks are then cleared, as the window does. Read
// without writing (a writable pixels() counts as a write of the whole screen, after which the
// next frame copies all of the kept picture back instead of the tiles it drew on).
void expect_same_frame(Pilot& one, Pilot& bands, int f) {
  const Canvas& a = one.s.screen;
  const Canvas& b = bands.s.screen;
  const std::size_t n = std::size_t(a.width()) * a.height();
  const std::size_t tiles = std::size_t(a.damage_cols()) * a.damage_rows();
  ASSERT_EQ(std::memcmp(a.pixels(), b.pixels(), n * 4), 0) << "pixels differ on frame " << f;
  ASSERT_EQ(std::memcmp(a.change_marks(), b.change_marks(), tiles), 0)
      << "change marks differ on frame " << f;
  one.s.screen.clear_changes();
  bands.s.screen.clear_changes();
}

TEST(SessionBands, EveryFrameOfAStoryAsOnOneCore) {
  Pilot one(1), bands(4);
  one.s.game->draw();
  bands.s.game->draw();
  expect_same_frame(one, bands, -1);
  int f = 0;
  for (; f < 60 * 60 * 10 && !one.s.game->finished; ++f) {
    one.frame();
    bands.frame();
    ASSERT_EQ(one.s.game->score, bands.s.game->score) << "frame " << f;
    expect_same_frame(one, bands, f);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_TRUE(bands.s.game->finished);
  EXPECT_EQ(one.s.rng.uniform(0.0, 1.0), bands.s.rng.uniform(0.0, 1.0));
}

TEST(SessionBands, EveryFrameOfABulletStressAsOnOneCore) {
  Pilot one(1), bands(4);
  for (Pilot* r : {&one, &bands}) r->s.game->waves.clear();
  for (int f = 0; f < 90; ++f) {
    for (Pilot* r : {&one, &bands}) {
      VellicorGame& g = *r->s.game;
      // Thousands of bullets, most near the top, with sparks: uneven bands.
      for (int i = 0; g.enemy_projectiles.size() < 3000; ++i) {
        const double x = PLAYFIELD_LEFT + (i * 37 + f * 11) % int(PLAYFIELD_RIGHT - PLAYFIELD_LEFT);
        const double y = PLAYFIELD_TOP + (i * 53) % 300;
        g.enemy_projectiles.emplace_back(x, y, ((i % 7) - 3) * 0.5, 1.0 + (i % 5) * 0.4, 3 + i % 9,
                                         1, Team::enemy, Rgb{150, 220, 255});
      }
      g.particles.push_back({640.0 + f, 100.0 + f * 6, 1.0, 1.0, 30, Rgb{255, 200, 80}, 3});
      g.player.hp = g.player.hp_max;
      g.wave_delay = 1000;
      r->frame();
    }
    expect_same_frame(one, bands, f);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A session drawing in the memory of another's kept background (as the app hands it from one
// run to the next) shows every frame as a fresh one does, and the session that gave it away
// draws on as before, in fresh memory.
TEST(SessionPictures, ASessionInAnothersPicturesDrawsAsAFreshOne) {
  Pilot fresh(1), taker(1), giver(4), giver_twin(4);
  for (int f = 0; f < 200; ++f) {
    giver.frame();
    giver_twin.frame();
  }
  taker.s.game->take_pictures(giver.s.game->give_pictures());
  for (int f = 0; f < 240; ++f) {
    fresh.frame();
    taker.frame();
    expect_same_frame(fresh, taker, f);
    giver.frame();
    giver_twin.frame();
    expect_same_frame(giver_twin, giver, 200 + f);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace vellicor
