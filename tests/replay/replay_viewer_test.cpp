// Watching with controls: every speed ends on the picture and the result verifying gives, a
// paused run moves only by its steps, and a jump lands on the state the run had when that wave
// began, backwards and forwards.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/replay_commands.h"
#include "app/replay_viewer.h"
#include "core/playfield.h"
#include "replay/replay_run.h"
#include "session/state_hash.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

Replay stored(const std::string& name) {
  const ReplayReadResult r = read_replay_file(fs::path(STORED_REPLAYS) / (name + ".vrep"));
  EXPECT_TRUE(r.replay) << name << ": " << r.error;
  return r.replay ? *r.replay : Replay{};
}

bool same_pixels(const Canvas& a, const Canvas& b) {
  return std::memcmp(a.pixels(), b.pixels(), sizeof(std::uint32_t) * WIDTH * HEIGHT) == 0;
}

// Frames until the run is done (a bound keeps a broken viewer from spinning), each drawn.
int watch_to_end(ReplayViewer& viewer) {
  int frames = 0;
  while (!viewer.done() && frames < 20000) {
    viewer.update();
    viewer.draw("REPLAY");
    ++frames;
  }
  viewer.update();
  viewer.draw("REPLAY");
  return frames;
}

TEST(ReplayViewer, EverySpeedEndsOnThePictureAndResultOfVerifying) {
  for (const char* name : {"story-victory", "gameover"}) {
    SCOPED_TRACE(name);
    const Replay replay = stored(name);
    Canvas verify_screen(WIDTH, HEIGHT);
    ProfileStore profile = ProfileStore::in_memory();
    const ReplayCheck verified =
        verify_replay(replay, story_session_maker(verify_screen, profile, replay));
    ASSERT_TRUE(verified.matches) << verified.detail;

    Canvas normal_screen(WIDTH, HEIGHT);
    ReplayViewer normal(replay, normal_screen, 0.0);
    const int normal_frames = watch_to_end(normal);
    Canvas fast_screen(WIDTH, HEIGHT);
    ReplayViewer fast(replay, fast_screen, 0.0);
    fast.set_speed(3);  // x4
    const int fast_frames = watch_to_end(fast);
    // x4 takes a quarter of the frames (rounded up), and ends where verifying ends.
    EXPECT_EQ(fast_frames, (normal_frames + 3) / 4);
    for (const ReplayViewer* v : {&normal, &fast}) {
      const ReplayCheck c = v->check();
      EXPECT_TRUE(c.matches) << c.detail;
      EXPECT_EQ(c.state, verified.state);
      EXPECT_EQ(c.score, verified.score);
      EXPECT_EQ(c.updates, verified.updates);
    }
    fast.set_speed(WATCH_NORMAL_SPEED);  // the speed line aside, the pictures are the same
    fast.draw("REPLAY");
    EXPECT_TRUE(same_pixels(normal_screen, fast_screen)) << "x4's last picture differs from x1's";
    // And the playfield is the session's own, as a plain re-simulation draws it.
    Canvas plain_screen(WIDTH, HEIGHT);
    ProfileStore plain_profile = ProfileStore::in_memory();
    ReplayRun plain(replay, watch_session_maker(plain_screen, plain_profile, replay));
    while (!plain.done()) plain.step();
    plain.session().draw();
    for (int y = PLAYFIELD_TOP; y < PLAYFIELD_BOTTOM; y += 7)
      for (int x = PLAYFIELD_LEFT; x < PLAYFIELD_RIGHT; x += 7)
        ASSERT_TRUE(plain_screen.get(x, y) == fast_screen.get(x, y)) << x << "," << y;
  }
}

TEST(ReplayViewer, SpeedsPauseAndStepMoveTheRunByWholeUpdates) {
  const Replay replay = stored("gameover");
  Canvas screen(WIDTH, HEIGHT);
  ReplayViewer viewer(replay, screen, 0.0);
  const auto frames = [&](int n) {
    const std::uint32_t before = viewer.updates();
    for (int i = 0; i < n; ++i) viewer.update();
    return viewer.updates() - before;
  };
  struct Case {
    KeyCode key;  // pressed once before the frames
    int frames;
    std::uint32_t updates;
  };
  const Case cases[] = {
      {0, 10, 10},           // x1
      {keys::UP, 10, 20},    // x2
      {keys::UP, 10, 40},    // x4
      {keys::UP, 10, 40},    // no faster than x4
      {keys::DOWN, 5, 10},   // x2
      {keys::DOWN, 10, 10},  // x1
      {keys::DOWN, 10, 5},   // x1/2: one update every second frame
      {keys::DOWN, 9, 4},    // no slower; the odd frame's half update is still owed
      {keys::P, 30, 0},      // paused: nothing moves
      {keys::RIGHT, 5, 1},   // one step, then nothing more
  };
  for (const Case& c : cases) {
    const std::uint32_t before = viewer.updates();
    if (c.key != 0) {
      EXPECT_EQ(viewer.key(InputEvent::key_down(c.key)), ReplayViewer::KeyResult::handled);
    }
    frames(c.frames);
    EXPECT_EQ(viewer.updates() - before, c.updates) << watch_speed_label(viewer.speed());
  }
  // The pad does the same.
  const std::uint32_t before = viewer.updates();
  viewer.key(InputEvent::pad_button(PadButton::dpad_right));
  frames(3);
  EXPECT_EQ(viewer.updates() - before, 1u);
  viewer.key(InputEvent::pad_button(PadButton::start));
  EXPECT_FALSE(viewer.paused());
  // The game's own keys do nothing; Escape and Back leave.
  EXPECT_EQ(viewer.key(InputEvent::key_down(keys::letter('j'))), ReplayViewer::KeyResult::none);
  EXPECT_EQ(viewer.key(InputEvent::key_down(keys::ESCAPE)), ReplayViewer::KeyResult::leave);
  EXPECT_EQ(viewer.key(InputEvent::pad_button(PadButton::back)), ReplayViewer::KeyResult::leave);
}

// The state a plain re-simulation has after `updates` updates.
std::uint64_t state_after(const Replay& replay, std::uint32_t updates) {
  Canvas screen(WIDTH, HEIGHT);
  ProfileStore profile = ProfileStore::in_memory();
  ReplayRun run(replay, story_session_maker(screen, profile, replay));
  while (run.updates() < updates && !run.done()) run.step();
  return session_state_hash(run.session());
}

TEST(ReplayViewer, JumpsLandOnTheStartOfTheChosenWave) {
  const Replay replay = stored("story-victory");
  Canvas screen(WIDTH, HEIGHT);
  ReplayViewer viewer(replay, screen, 0.0);
  // Asked for before the scout has found it, a wave is jumped to once it has.
  EXPECT_FALSE(viewer.jump_to_wave(3)) << "a wave the scout has not found yet";
  while (!viewer.scouted() || viewer.seeking()) viewer.update();
  const std::vector<std::uint32_t> starts = viewer.wave_starts();
  ASSERT_EQ(starts.size(), 10u);
  EXPECT_EQ(viewer.updates(), starts[3]);
  EXPECT_EQ(viewer.session().wave_index, 3);
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_LT(starts[i - 1], starts[i]);
  EXPECT_EQ(starts[0], static_cast<std::uint32_t>(FIRST_WAVE_DELAY + 1));
  // Forwards (keys 5 then 0), backwards (key 2), and Page Up just after a start: the wave before.
  struct Case {
    KeyCode key;
    int wave;
  };
  for (const Case c : {Case{'5', 4}, Case{'0', 9}, Case{'2', 1}, Case{(1 << 30) | 78, 2},
                       Case{(1 << 30) | 75, 1}}) {
    viewer.key(InputEvent::key_down(c.key));
    EXPECT_TRUE(viewer.seeking());
    while (viewer.seeking()) viewer.update();
    SCOPED_TRACE(c.wave);
    EXPECT_EQ(viewer.updates(), starts[static_cast<std::size_t>(c.wave)]);
    EXPECT_EQ(viewer.session().wave_index, c.wave);
    EXPECT_EQ(session_state_hash(viewer.session()), state_after(replay, viewer.updates()));
  }
  // Watched on from there, the run still ends as recorded.
  viewer.set_speed(3);
  while (!viewer.done()) viewer.update();
  EXPECT_TRUE(viewer.check().matches) << viewer.check().detail;
}

// The player's focus-marker choice reaches the run on screen, and the run a seek back makes.
TEST(ReplayViewer, KeepsThePlayersFocusMarkerChoiceAcrossSeeks) {
  const Replay replay = stored("story-victory");
  Canvas screen(WIDTH, HEIGHT);
  ReplayViewer viewer(replay, screen, 0.0);
  EXPECT_TRUE(viewer.session().focus_marker) << "on unless the player turned it off";
  viewer.set_focus_marker(false);
  EXPECT_FALSE(viewer.session().focus_marker);
  while (!viewer.scouted()) viewer.update();
  viewer.key(InputEvent::key_down('5'));
  while (viewer.seeking()) viewer.update();
  viewer.key(InputEvent::key_down('1'));  // backwards: a new run from the start
  while (viewer.seeking()) viewer.update();
  EXPECT_EQ(viewer.session().wave_index, 0);
  EXPECT_FALSE(viewer.session().focus_marker);
}

TEST(ReplayViewer, APracticesMarksBeginAtItsWaveAndOnlyItsWavesAreJumpedTo) {
  const Replay replay = stored("practice-boss");
  ASSERT_EQ(replay.practice_wave, STORY_WAVES - 1);
  Canvas screen(WIDTH, HEIGHT);
  ReplayViewer viewer(replay, screen, 0.0);
  EXPECT_EQ(viewer.first_wave(), STORY_WAVES - 1);
  while (!viewer.scouted()) viewer.update();
  // One mark: the boss, after the first wave's delay, where the bar begins.
  ASSERT_EQ(viewer.wave_starts(), std::vector<std::uint32_t>{FIRST_WAVE_DELAY + 1});
  // Waves before the practice's are not in the run: their keys do nothing. The boss's key and
  // Page Up find the boss; Page Down, with no wave after it, stays there.
  for (const KeyCode k : {KeyCode('1'), KeyCode('9')}) {
    viewer.key(InputEvent::key_down(k));
    EXPECT_FALSE(viewer.seeking()) << char(k);
  }
  for (int i = 0; i < 200; ++i) viewer.update();
  for (const KeyCode k : {KeyCode('0'), (1 << 30) | 75, (1 << 30) | 78}) {
    viewer.key(InputEvent::key_down(k));
    while (viewer.seeking()) viewer.update();
    EXPECT_EQ(viewer.updates(), FIRST_WAVE_DELAY + 1u) << k;
    EXPECT_EQ(viewer.session().wave_index, STORY_WAVES - 1);
    EXPECT_EQ(session_state_hash(viewer.session()), state_after(replay, viewer.updates()));
  }
  viewer.set_speed(3);
  while (!viewer.done()) viewer.update();
  EXPECT_TRUE(viewer.check().matches) << viewer.check().detail;
}

}  // namespace
}  // namespace vellicor
