// A still picture costs nothing: the frame loop's step draws (and so presents) a paused or a
// finished run only when something changed, and the picture it keeps is exactly the one a full
// draw gives; every moving screen is drawn every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/demo_replay.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "support/headless.h"

namespace vellicor {
namespace {

using testing::HeadlessApp;

const KeyCode J = testing::test_keys::SHOOT;
constexpr Rgba MARK{255, 0, 255, 255};  // a colour nothing in the game draws
constexpr int MX = PLAYFIELD_RECT.x + PLAYFIELD_RECT.w / 2;
constexpr int MY = PLAYFIELD_RECT.y + 40;

bool same_pixels(const Canvas& a, const Canvas& b) {
  return std::equal(a.pixels(), a.pixels() + static_cast<size_t>(a.width()) * a.height(),
                    b.pixels());
}

// A run with things in flight, then as `how` leaves it.
enum class How { paused, game_over, victory };
void bring(HeadlessApp& h, How how) {
  h.frame({InputEvent::key_down(keys::SPACE)});
  h.frame({InputEvent::key_down(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  h.keyboard.keys = KeySnapshot{J, testing::test_keys::LEFT};
  for (int i = 0; i < 150; ++i) h.frame();
  h.keyboard.keys = {};
  SessionGame& s = *h.app->session;
  if (how == How::paused) {
    h.app->step({InputEvent::key_down(keys::P)}, false);
    ASSERT_TRUE(h.app->paused);
    return;
  }
  // The end as an update makes it; then the combo chain still lit for three more updates.
  if (how == How::game_over) s.player.hp = 0;
  if (how == How::victory) s.enemies.clear(), s.waves.clear();
  for (int i = 0; i < 400 && !s.finished; ++i) h.app->step({}, false);
  ASSERT_TRUE(s.finished);
  s.combo = 5;
  s.combo_timer = 3;
}

TEST(StillPicture, APausedOrFinishedRunIsDrawnOnlyWhenSomethingChanged) {
  for (const How how : {How::paused, How::game_over, How::victory}) {
    SCOPED_TRACE(how == How::paused ? "paused" : how == How::game_over ? "game over" : "victory");
    HeadlessApp h(R"({"controls": {"shoot": ["j"]}})");
    bring(h, how);
    if (HasFatalFailure()) return;
    // Drawn while the combo chain runs out (the HUD lights it, and shows the combo until the
    // update after, which drops it to 0), then no more.
    int drawn = 0;
    for (int i = 0; i < 10; ++i) drawn += h.app->step({}, false).drawn;
    EXPECT_EQ(drawn, how == How::paused ? 0 : 4);
    const Canvas kept = h.screen;
    h.screen.set(MX, MY, MARK);
    for (int i = 0; i < 30; ++i) ASSERT_FALSE(h.app->step({}, false).drawn) << "frame " << i;
    EXPECT_EQ(h.screen.get(MX, MY), MARK) << "drawn over without a step saying so";
    // What was kept is exactly what a draw now gives.
    h.app->draw();
    EXPECT_TRUE(same_pixels(h.screen, kept));
    // An expose repaints; so does any event, even one that changes nothing.
    h.screen.set(MX, MY, MARK);
    EXPECT_TRUE(h.app->step({}, true).drawn);
    EXPECT_TRUE(same_pixels(h.screen, kept));
    h.screen.set(MX, MY, MARK);
    EXPECT_TRUE(h.app->step({InputEvent::focus_lost()}, false).drawn);
    EXPECT_TRUE(same_pixels(h.screen, kept));
    EXPECT_FALSE(h.app->step({}, false).drawn);
  }
}

TEST(StillPicture, MovingScreensAndARunInPlayAreDrawnEveryFrame) {
  HeadlessApp h(R"({"controls": {"shoot": ["j"]}})");
  // The title's prompt blinks and the snow falls; story select's snow too.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(h.app->step({}, false).drawn);
  h.app->step({InputEvent::key_down(keys::SPACE)}, false);
  ASSERT_EQ(h.app->scene, Scene::story_select);
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(h.app->step({}, false).drawn);
  h.app->step({InputEvent::key_down(keys::RETURN)}, false);
  ASSERT_TRUE(h.app->session);
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(h.app->step({}, false).drawn);
  // A game over with the shoot key held resets in place: the new run is drawn at once.
  SessionGame& s = *h.app->session;
  s.player.hp = 0;
  for (int i = 0; i < 20 && !s.finished; ++i) h.app->step({}, false);
  ASSERT_TRUE(s.finished);
  for (int i = 0; i < 10; ++i) h.app->step({}, false);
  ASSERT_FALSE(h.app->step({}, false).drawn);
  h.keyboard.keys = KeySnapshot{J};
  EXPECT_TRUE(h.app->step({}, false).drawn);
  EXPECT_EQ(s.state, GameState::playing);
}

// Without the quick retry the results panel's prompt turns from waiting to ready after
// RESULTS_WAIT frames: a finished run is no still picture before that frame has been drawn.
TEST(StillPicture, TheResultsPanelIsDrawnUntilItsPromptIsReady) {
  HeadlessApp h(R"({"controls": {"shoot": ["j"]}})");
  h.app->quick_retry = false;
  bring(h, How::game_over);
  if (HasFatalFailure()) return;
  for (int i = 0; i < RESULTS_WAIT + 10; ++i) h.app->step({}, false);
  ASSERT_GE(h.app->finished_frames, RESULTS_WAIT);
  const Canvas kept = h.screen;
  h.app->draw();
  EXPECT_TRUE(same_pixels(h.screen, kept)) << "the panel kept is not the ready one";
}

// A watched replay, paused or played to its end, is a still picture too once the scout has put
// its marks on the bar; a key that steps it, or an expose, draws it again.
TEST(StillPicture, AWatchedReplayPausedOrEndedIsDrawnOnlyWhenSomethingChanged) {
  HeadlessApp h(R"({"controls": {"shoot": ["j"]}})");
  const std::optional<Replay> replay = shipped_demo_replay();
  ASSERT_TRUE(replay);
  h.app->watch_screen.start(*replay, Scene::title, false);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(h.app->step({}, false).drawn) << "playing, frame " << i;
  ASSERT_TRUE(h.app->watch_screen.viewer()->scouted());
  EXPECT_TRUE(h.app->step({InputEvent::key_down(keys::P)}, false).drawn);
  for (int i = 0; i < 10; ++i) ASSERT_FALSE(h.app->step({}, false).drawn) << "paused, frame " << i;
  const std::uint32_t at = h.app->watch_screen.viewer()->updates();
  EXPECT_TRUE(h.app->step({InputEvent::key_down(keys::RIGHT)}, false).drawn);
  EXPECT_EQ(h.app->watch_screen.viewer()->updates(), at + 1);
  EXPECT_FALSE(h.app->step({}, false).drawn);
  EXPECT_TRUE(h.app->step({}, true).drawn) << "an expose repaints";
  // A seek is no still picture until it has got there, paused or not.
  EXPECT_TRUE(h.app->step({InputEvent::key_down('5')}, false).drawn);
  while (h.app->watch_screen.viewer()->seeking()) ASSERT_TRUE(h.app->step({}, false).drawn);
  // Resumed and played to its end at x4: the last picture stays without being drawn again.
  h.app->step({InputEvent::key_down(keys::P)}, false);
  for (int i = 0; i < 3; ++i) h.app->step({InputEvent::key_down(keys::UP)}, false);
  for (int i = 0; i < 2000 && !h.app->watch_screen.viewer()->done(); ++i) h.app->step({}, false);
  ASSERT_TRUE(h.app->watch_screen.viewer()->done());
  h.app->step({}, false);
  for (int i = 0; i < 10; ++i) ASSERT_FALSE(h.app->step({}, false).drawn) << "ended, frame " << i;
}

// The page's loop: several updates, then one picture. A change in any of them draws it; a still
// picture through all of them does not.
TEST(StillPicture, SeveralUpdatesBeforeOnePictureDrawOnlyWhenOneOfThemChangedIt) {
  HeadlessApp h(R"({"controls": {"shoot": ["j"]}})");
  bring(h, How::paused);
  if (HasFatalFailure()) return;
  h.app->step({}, false);
  for (int i = 0; i < 3; ++i) h.app->advance({});
  EXPECT_FALSE(h.app->paint(false));
  EXPECT_TRUE(h.app->paint(true)) << "a lost picture is drawn again";
  // Resumed in the first of three updates, still paused-looking in none after: drawn.
  h.app->advance({InputEvent::key_down(keys::P)});
  ASSERT_FALSE(h.app->paused);
  h.app->advance({});
  h.app->advance({});
  EXPECT_TRUE(h.app->paint(false));
  // Paused again in the middle one: drawn once (the veil), then still.
  h.app->advance({});
  h.app->advance({InputEvent::key_down(keys::P)});
  h.app->advance({});
  EXPECT_TRUE(h.app->paint(false));
  h.app->advance({});
  EXPECT_FALSE(h.app->paint(false));
}

}  // namespace
}  // namespace vellicor
