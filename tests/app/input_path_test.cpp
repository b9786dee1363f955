// The whole road of a press: SDL's queue, the event pump, the live input, the application and
// the session, under SDL's dummy video driver. A tap shorter than a frame opens the parry window;
// a pad's buttons play and a pad pulled out lets go.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/screens/title.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "input/live_input.h"
#include "platform/events.h"
#include "platform/window.h"
#include "support/display_test.h"
#include "support/headless.h"
#include "support/sdl_events.h"

namespace vellicor {
namespace {

const KeyCode K = keys::letter('k');  // the default parry key

class InputPath : public testing::DisplayTest {
 protected:
  static void SetUpTestSuite() {
    // SDL drops pad events while a window exists and none has the keyboard focus, and windows
    // of the dummy video driver never get it. In the game the window has the focus (and losing
    // it pauses the run).
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    DisplayTest::SetUpTestSuite();
  }

  // One pass of the loop's body on the real event path.
  void frame() {
    app->update(events.fetch());
    app->draw();
  }
  void press(KeyCode key) {
    ASSERT_TRUE(testing::push_sdl_key_down(key, false));
    ASSERT_TRUE(testing::push_sdl_key_up(key));
    frame();
  }
  // From the title into a run whose ship is ready to parry.
  void start_run() {
    press(keys::SPACE);
    press(keys::RETURN);
    ASSERT_TRUE(app->session);
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_EQ(app->session->player.parry_timer, 0);
  }

  LiveInput input{events, &events};
  testing::Headless h;
  std::unique_ptr<VellicorApp> app =
      std::make_unique<VellicorApp>(h.screen, input, h.rng, h.profile_path());
};

TEST_F(InputPath, AParryKeyDownAndUpBetweenTwoFramesOpensTheWindow) {
  start_run();
  press(K);  // down and up again before the frame reads the keyboard
  const SessionGame& s = *app->session;
  EXPECT_TRUE(s.input.held.has(Action::parry));
  EXPECT_TRUE(s.input.pressed.has(Action::parry));
  EXPECT_TRUE(s.just_pressed.parry);
  EXPECT_EQ(s.player.parry_timer, 12) << "the window opened in this update";
  frame();
  EXPECT_FALSE(app->session->input.held.has(Action::parry)) << "held only in its own frame";
  EXPECT_EQ(app->session->player.parry_timer, 11);
}

TEST_F(InputPath, APadPlaysMergedWithTheKeyboardAndLetsGoWhenPulledOut) {
  testing::VirtualPad pad;
  if (!pad.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  frame();
  // Start on the title goes on, Start on story select starts the run.
  pad.set(PadButton::start, true);
  frame();
  EXPECT_EQ(app->scene, Scene::story_select);
  pad.set(PadButton::start, false);
  frame();
  pad.set(PadButton::start, true);
  frame();
  ASSERT_EQ(app->scene, Scene::session);
  pad.set(PadButton::start, false);
  frame();
  // Shoot on the pad, move on the keyboard: both at once.
  pad.set(PadButton::south, true);
  h.keyboard.keys = KeySnapshot{};  // the scripted keyboard is not this path's keyboard
  frame();
  const double x = app->session->player.x;
  EXPECT_TRUE(app->session->input.held.has(Action::shoot));
  EXPECT_FALSE(app->session->player_projectiles.empty());
  pad.set_left_stick(32767, 0);
  frame();
  EXPECT_GT(app->session->player.x, x);
  // Pulled out while holding both: the next update holds nothing.
  pad.unplug();
  frame();
  EXPECT_TRUE(app->session->input.held.empty());
  const double stopped = app->session->player.x;
  frame();
  EXPECT_EQ(app->session->player.x, stopped);
}

TEST_F(InputPath, APadAloneReachesTheOptionsAndThePauseMenu) {
  testing::VirtualPad pad;
  if (!pad.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  frame();
  const auto tap = [&](PadButton b) {
    pad.set(b, true);
    frame();
    pad.set(b, false);
    frame();
  };
  tap(PadButton::start);
  ASSERT_EQ(app->scene, Scene::story_select);
  tap(PadButton::north);
  ASSERT_EQ(app->scene, Scene::options);
  tap(PadButton::dpad_right);  // the volume, one step up
  EXPECT_EQ(profile_real(app->profile.data, "volume", -1), 0.85);
  tap(PadButton::east);
  ASSERT_EQ(app->scene, Scene::story_select);
  tap(PadButton::start);
  ASSERT_EQ(app->scene, Scene::session);
  tap(PadButton::start);
  ASSERT_TRUE(app->paused);
  for (int i = 0; i < 3; ++i) tap(PadButton::dpad_down);
  EXPECT_EQ(app->play_screen.pause_menu().selected(), PlayScreen::leave);
  tap(PadButton::south);
  EXPECT_EQ(app->scene, Scene::story_select);
  EXPECT_FALSE(app->session);
}

TEST_F(InputPath, APadWorksTheRecordsAndTheWatchingAndEndsTheDemo) {
  testing::VirtualPad pad;
  if (!pad.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  namespace fs = std::filesystem;
  fs::create_directories(app->replays_dir);
  fs::copy_file(fs::path(STORED_REPLAYS) / "gameover.vrep",
                app->replays_dir / "20261203-100000-00000840.vrep");
  const auto tap = [&](PadButton b) {
    pad.set(b, true);
    frame();
    pad.set(b, false);
    frame();
  };
  frame();
  tap(PadButton::south);
  ASSERT_EQ(app->scene, Scene::story_select);
  tap(PadButton::right_shoulder);
  ASSERT_EQ(app->scene, Scene::records);
  for (int i = 0;
       i < 500 && (app->records_screen.rows().empty() || !app->records_screen.rows()[0].replay);
       ++i) {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(app->records_screen.rows().size(), 1u);
  tap(PadButton::south);
  ASSERT_EQ(app->scene, Scene::watch);
  // The shoulders jump between waves (one found, at least), Start pauses, Back leaves.
  tap(PadButton::right_shoulder);
  while (app->watch_screen.viewer()->seeking()) frame();
  EXPECT_EQ(app->watch_screen.viewer()->session().wave_index, 0);
  tap(PadButton::start);
  EXPECT_TRUE(app->watch_screen.viewer()->paused());
  tap(PadButton::back);
  EXPECT_EQ(app->scene, Scene::records);
  tap(PadButton::west);
  EXPECT_TRUE(app->records_screen.confirming());
  tap(PadButton::east);
  EXPECT_FALSE(app->records_screen.confirming());
  tap(PadButton::east);
  EXPECT_EQ(app->scene, Scene::story_select);
  tap(PadButton::back);
  ASSERT_EQ(app->scene, Scene::title);
  for (int i = 0; i < DEMO_IDLE_FRAMES && app->scene == Scene::title; ++i) frame();
  ASSERT_EQ(app->scene, Scene::watch);
  EXPECT_TRUE(app->watch_screen.demo());
  tap(PadButton::south);
  EXPECT_EQ(app->scene, Scene::title);
  EXPECT_TRUE(fs::exists(app->replays_dir / "20261203-100000-00000840.vrep"));
}

}  // namespace
}  // namespace vellicor
