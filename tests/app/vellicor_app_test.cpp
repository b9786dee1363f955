// The application's scene machine, driven frame by frame with scripted events.
#include "app/vellicor_app.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/headless.h"

namespace vellicor {
namespace {

using testing::HeadlessApp;

// The key the SHOOT_J profile binds to shoot. The constants from here to FOCUS_LOST must stay
// above SCENE_CASES: objects in one source file are initialised in the order they are defined, and
// the table copies these.
const KeyCode J = keys::letter('j');
// Stands for a key that is not bound to shoot in either of the two shared profiles, so a finished
// run must not take it as a confirmation.
const KeyCode A = keys::letter('a');

InputEvent down(KeyCode k) {
  return InputEvent::key_down(k);
}
const InputEvent QUIT = InputEvent::quit();
const InputEvent FOCUS_LOST = InputEvent::focus_lost();
InputEvent pad(PadButton b) {
  return InputEvent::pad_button(b);
}

// Shoot is bound in the profile text itself, so what J does in the cases does not depend on the
// default bindings.
const char* const SHOOT_J = R"({"controls": {"shoot": ["j"]}})";
// Escape matches both leaving the session and shoot here. Two rows use it: Escape must leave
// rather than retry, and J, second in the list, must still retry.
const char* const SHOOT_ESCAPE_J = R"({"controls": {"shoot": ["escape", "j"]}})";

// Marks left on a session before the frame under test: the score tells the same session from a
// new one, the banner timer (counted down by every update, in every state) whether it was updated.
constexpr std::int64_t MARK_SCORE = 31337;
// Has to stay above zero so that one update shows: 50 becomes 49.
constexpr int MARK_BANNER = 50;

// The situation a case begins in. The two ended states are set on a session by hand, not played
// out.
enum class Start { title, story_select, playing, gameover, victory };

// Brings the application to `start` through the scene flow itself.
void enter(HeadlessApp& h, Start start) {
  if (start == Start::title) return;
  // Any key leaves the title. This key and the Return below need a frame each, because the first
  // scene change ends a frame's events: two Returns in one frame on the title get no further than
  // story select.
  h.frame({down(A)});
  if (start == Start::story_select) return;
  h.frame({down(keys::RETURN)});
  // A fatal assertion returns from this helper only, which is why it must return void. The caller
  // carries on, so the tests that dereference the session assert it again.
  ASSERT_TRUE(h.app->session);
  SessionGame& s = *h.app->session;
  // State, finished and result are set together so the session looks like one whose end is already
  // recorded; no update has to run for it.
  if (start == Start::gameover || start == Start::victory) {
    const GameState result = start == Start::gameover ? GameState::gameover : GameState::victory;
    s.state = result;
    s.finished = true;
    s.result = result;
  }
  // Set last, on a session that has not been updated yet. The frame under test therefore meets
  // exactly 31337 and 50.
  s.score = MARK_SCORE;
  s.banner_timer = MARK_BANNER;
}

// What became of the session: none left, the marked one untouched, the marked one advanced by one
// update, or a new one in its place.
enum class After { none, same_not_updated, same_updated, fresh };

// One row of the scene table: a starting point, the events of a single frame, and what must hold
// after it.
struct SceneCase {
  const char* name;
  const char* profile;
  Start start;
  // All delivered in one update call, and their order matters: on story select, Escape then Return
  // ends on the title, while Return then Escape ends in a new session.
  std::vector<InputEvent> events;
  // The expected return value of update; it is false in the rows that contain QUIT and true in the
  // others.
  bool keep_running;
  Scene scene;
  After session;
};

class SceneMachine : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneMachine, OneFrame) {
  const SceneCase& c = GetParam();
  HeadlessApp h(c.profile);
  enter(h, c.start);
  // Called directly because the return value is part of the expectation.
  EXPECT_EQ(h.app->update(c.events), c.keep_running);
  EXPECT_EQ(h.app->scene, c.scene);
  // Fetched after the update, since a retry replaces the session object and a pointer taken
  // earlier would dangle.
  const SessionGame* s = h.app->session.get();
  switch (c.session) {
    case After::none:
      EXPECT_EQ(s, nullptr);
      break;
    case After::same_not_updated:
    case After::same_updated:
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->score, MARK_SCORE);
      // The score shows it is the same object, the timer whether it advanced: 49 after an update,
      // 50 when a pause or a quit stopped the frame first.
      EXPECT_EQ(s->banner_timer, c.session == After::same_updated ? MARK_BANNER - 1 : MARK_BANNER);
      break;
    case After::fresh:
      ASSERT_NE(s, nullptr);
      // A leftover session would still carry 31337 here.
      EXPECT_EQ(s->score, 0);
      EXPECT_FALSE(s->finished);
      EXPECT_EQ(s->state, GameState::playing);
      EXPECT_EQ(s->wave_delay, 45);  // not updated in the frame that made it
      break;
  }
}

// Two rules run through the rows. A quit beats the other events wherever it stands in the list:
// with A before QUIT the scene stays on the title, and with Escape before QUIT the session is
// neither dropped nor updated. Otherwise the first event that changes the scene or replaces the
// session ends the frame, so in J then Escape after a game over the Escape is not acted on and the
// new session stays.
const SceneCase SCENE_CASES[] = {
    {"TitleAnyKey", SHOOT_J, Start::title, {down(A)}, true, Scene::story_select, After::none},
    {"TitleEscape",
     SHOOT_J,
     Start::title,
     {down(keys::ESCAPE)},
     true,
     Scene::story_select,
     After::none},
    {"TitleTwoReturnsStopAtStorySelect",
     SHOOT_J,
     Start::title,
     {down(keys::RETURN), down(keys::RETURN)},
     true,
     Scene::story_select,
     After::none},
    {"TitleNoEvents", SHOOT_J, Start::title, {}, true, Scene::title, After::none},
    {"QuitBeforeKey", SHOOT_J, Start::title, {QUIT, down(A)}, false, Scene::title, After::none},
    {"QuitAfterKey", SHOOT_J, Start::title, {down(A), QUIT}, false, Scene::title, After::none},
    {"StorySelectEscape",
     SHOOT_J,
     Start::story_select,
     {down(keys::ESCAPE)},
     true,
     Scene::title,
     After::none},
    {"StorySelectReturn",
     SHOOT_J,
     Start::story_select,
     {down(keys::RETURN)},
     true,
     Scene::session,
     After::fresh},
    {"StorySelectSpace",
     SHOOT_J,
     Start::story_select,
     {down(keys::SPACE)},
     true,
     Scene::session,
     After::fresh},
    {"StorySelectKeypadEnterDoesNothing",
     SHOOT_J,
     Start::story_select,
     {down(keys::KP_ENTER)},
     true,
     Scene::story_select,
     After::none},
    {"StorySelectOtherKeysThenReturn",
     SHOOT_J,
     Start::story_select,
     {down(A), down(J), down(keys::RETURN)},
     true,
     Scene::session,
     After::fresh},
    {"StorySelectEscapeThenReturn",
     SHOOT_J,
     Start::story_select,
     {down(keys::ESCAPE), down(keys::RETURN)},
     true,
     Scene::title,
     After::none},
    {"StorySelectReturnThenEscape",
     SHOOT_J,
     Start::story_select,
     {down(keys::RETURN), down(keys::ESCAPE)},
     true,
     Scene::session,
     After::fresh},
    {"StorySelectQuit",
     SHOOT_J,
     Start::story_select,
     {down(keys::RETURN), QUIT},
     false,
     Scene::story_select,
     After::none},
    {"PlayingNoEventsUpdates",
     SHOOT_J,
     Start::playing,
     {},
     true,
     Scene::session,
     After::same_updated},
    {"PlayingShootDoesNothing",
     SHOOT_J,
     Start::playing,
     {down(J)},
     true,
     Scene::session,
     After::same_updated},
    {"PlayingEscapeDrops",
     SHOOT_J,
     Start::playing,
     {down(J), down(keys::ESCAPE)},
     true,
     Scene::story_select,
     After::none},
    {"PlayingQuit",
     SHOOT_J,
     Start::playing,
     {down(keys::ESCAPE), QUIT},
     false,
     Scene::session,
     After::same_not_updated},
    {"GameOverShootStartsANewSession",
     SHOOT_J,
     Start::gameover,
     {down(J)},
     true,
     Scene::session,
     After::fresh},
    {"GameOverShootThenEscapeKeepsTheNewSession",
     SHOOT_J,
     Start::gameover,
     {down(J), down(keys::ESCAPE)},
     true,
     Scene::session,
     After::fresh},
    {"GameOverOtherKeyUpdates",
     SHOOT_J,
     Start::gameover,
     {down(A), down(keys::RETURN)},
     true,
     Scene::session,
     After::same_updated},
    {"GameOverEscapeToStorySelect",
     SHOOT_J,
     Start::gameover,
     {down(keys::ESCAPE)},
     true,
     Scene::story_select,
     After::none},
    {"VictoryShootToStorySelect",
     SHOOT_J,
     Start::victory,
     {down(J)},
     true,
     Scene::story_select,
     After::none},
    {"VictoryEscapeToStorySelect",
     SHOOT_J,
     Start::victory,
     {down(keys::ESCAPE)},
     true,
     Scene::story_select,
     After::none},
    {"EscapeWinsOverAShootBindingHoldingIt",
     SHOOT_ESCAPE_J,
     Start::gameover,
     {down(keys::ESCAPE)},
     true,
     Scene::story_select,
     After::none},
    {"ShootBindingHoldingEscapeStillRetriesWithJ",
     SHOOT_ESCAPE_J,
     Start::gameover,
     {down(J)},
     true,
     Scene::session,
     After::fresh},
    // Focus, the pause key and the gamepad's buttons. A pause or a resume ends the frame's
    // update like a scene change: the session is not advanced in that frame.
    {"TitleFocusLostDoesNothing",
     SHOOT_J,
     Start::title,
     {FOCUS_LOST},
     true,
     Scene::title,
     After::none},
    {"TitleAnyPadButton",
     SHOOT_J,
     Start::title,
     {pad(PadButton::north)},
     true,
     Scene::story_select,
     After::none},
    {"StorySelectFocusLostDoesNothing",
     SHOOT_J,
     Start::story_select,
     {FOCUS_LOST, down(keys::PAUSE)},
     true,
     Scene::story_select,
     After::none},
    {"StorySelectPadStartIsReturn",
     SHOOT_J,
     Start::story_select,
     {pad(PadButton::south), pad(PadButton::start)},
     true,
     Scene::session,
     After::fresh},
    {"StorySelectPadBackIsEscape",
     SHOOT_J,
     Start::story_select,
     {pad(PadButton::back)},
     true,
     Scene::title,
     After::none},
    {"PlayingPauseKeyPauses",
     SHOOT_J,
     Start::playing,
     {down(keys::P)},
     true,
     Scene::session,
     After::same_not_updated},
    {"PlayingPauseKeyOfTheKeyboardPauses",
     SHOOT_J,
     Start::playing,
     {down(keys::PAUSE)},
     true,
     Scene::session,
     After::same_not_updated},
    {"PlayingFocusLostPauses",
     SHOOT_J,
     Start::playing,
     {FOCUS_LOST},
     true,
     Scene::session,
     After::same_not_updated},
    {"PlayingPadStartPauses",
     SHOOT_J,
     Start::playing,
     {pad(PadButton::start)},
     true,
     Scene::session,
     After::same_not_updated},
    {"PlayingPadSouthDoesNothing",
     SHOOT_J,
     Start::playing,
     {pad(PadButton::south)},
     true,
     Scene::session,
     After::same_updated},
    {"PlayingPadBackDrops",
     SHOOT_J,
     Start::playing,
     {pad(PadButton::back)},
     true,
     Scene::story_select,
     After::none},
    {"PlayingPauseKeyBoundToShootIsShoot",
     R"({"controls": {"shoot": ["p"]}})",
     Start::playing,
     {down(keys::P)},
     true,
     Scene::session,
     After::same_updated},
    {"GameOverDoesNotPause",
     SHOOT_J,
     Start::gameover,
     {FOCUS_LOST, down(keys::P), pad(PadButton::start)},
     true,
     Scene::session,
     After::same_updated},
    {"GameOverPadSouthRetries",
     SHOOT_J,
     Start::gameover,
     {pad(PadButton::south)},
     true,
     Scene::session,
     After::fresh},
    {"VictoryPadSouthToStorySelect",
     SHOOT_J,
     Start::victory,
     {pad(PadButton::south)},
     true,
     Scene::story_select,
     After::none},
};

// Makes one test of each row, so a failure names its case and the rows can be run singly.
INSTANTIATE_TEST_SUITE_P(Cases, SceneMachine, ::testing::ValuesIn(SCENE_CASES),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                           // GoogleTest requires these names to be unique and made of letters,
                           // digits and underscores; a new row's name must keep to that.
                           return std::string(info.param.name);
                         });

TEST(VellicorApp, StartsOnTheTitleWithNoSession) {
  HeadlessApp h;
  EXPECT_EQ(h.app->scene, Scene::title);
  EXPECT_EQ(h.app->session, nullptr);
  EXPECT_EQ(h.app->tick, 0);
  EXPECT_EQ(h.app->profile.path(), h.profile_path());
}

// Whether the frame loop keeps a steady cadence (a run in play) or lets input end its wait. Every
// row holds a session, so that only the scene, the pause and the run's end decide; the last has
// none at all.
TEST(VellicorApp, LiveRunOnlyForARunningUnpausedSessionOnScreen) {
  struct Case {
    Scene scene;
    bool paused;
    bool finished;
    bool live;
    // The default lets the first seven rows leave this out; only the last gives false.
    bool has_session = true;
  };
  // Only the third row is live: session scene, not paused, not finished. The others break at least
  // one of the conditions.
  const Case cases[] = {
      {Scene::title, false, false, false},       {Scene::story_select, false, false, false},
      {Scene::session, false, false, true},      {Scene::session, true, false, false},
      {Scene::session, false, true, false},      {Scene::session, true, true, false},
      {Scene::story_select, true, false, false}, {Scene::session, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << ::testing::PrintToString(c.scene) << " paused " << c.paused << " finished "
                 << c.finished << " session " << c.has_session);
    HeadlessApp h(SHOOT_J);
    enter(h, Start::playing);
    ASSERT_TRUE(h.app->session);
    // Set directly, because the scene flow does not lead to all of these combinations: in the
    // table above, the title and story select never hold a session.
    h.app->scene = c.scene;
    h.app->paused = c.paused;
    h.app->session->finished = c.finished;
    // Must come after the line above, which still dereferences the session.
    if (!c.has_session) h.app->session.reset();
    EXPECT_EQ(h.app->live_run(), c.live);
  }
}

TEST(VellicorApp, FirstFrameOfANewSessionIsDrawnBeforeItsFirstUpdate) {
  HeadlessApp h(SHOOT_J);
  enter(h, Start::story_select);
  // Taken after enter, whose own frames may already have moved the counter.
  const int tick = h.app->tick;
  // A colour to be painted over: if the frame drew nothing, the pixel checked below would still be
  // magenta.
  h.screen.fill(Rgba(255, 0, 255));
  h.frame({down(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  EXPECT_EQ(h.app->session->wave_delay, 45);
  EXPECT_EQ(h.app->tick, tick);  // story select was not drawn in this frame
  // The session painted the frame: its backdrop covers the playfield.
  EXPECT_NE(h.screen.get(static_cast<int>(PLAYFIELD_CENTER_X), HEIGHT / 2), Rgba(255, 0, 255));
  h.frame();
  // The second frame brings the first update: the delay goes from 45 to 44.
  EXPECT_EQ(h.app->session->wave_delay, 44);
}

TEST(VellicorApp, ShootInTheFrameTheRunEndsIsNotAConfirmation) {
  HeadlessApp h(SHOOT_J);
  enter(h, Start::playing);
  // The run is lost but not yet recorded as such; that happens in the update of the next frame.
  h.app->session->player.hp = 0;
  // The events are looked at before the update that records the defeat.
  h.frame({down(J)});
  ASSERT_TRUE(h.app->session);
  // The mark survives, so J did not start a new session in this frame.
  EXPECT_EQ(h.app->session->score, MARK_SCORE);
  EXPECT_EQ(h.app->session->state, GameState::gameover);
  EXPECT_TRUE(h.app->session->finished);
  // A later key-down replaces the finished session.
  h.frame({down(J)});
  ASSERT_TRUE(h.app->session);
  EXPECT_EQ(h.app->session->score, 0);
  EXPECT_EQ(h.app->session->state, GameState::playing);
}

TEST(VellicorApp, ActionPressedResolvesTheBindingAtEveryCall) {
  HeadlessApp h(SHOOT_J);
  EXPECT_TRUE(h.app->action_pressed(down(J), Action::shoot));
  EXPECT_FALSE(h.app->action_pressed(down(keys::letter('k')), Action::shoot));
  // An event that carries no key matches no binding.
  EXPECT_FALSE(h.app->action_pressed(QUIT, Action::shoot));
  EXPECT_FALSE(h.app->action_pressed(down(J), Action::parry));
  // Changes only the profile in memory. The next call must already follow it, with no reload and
  // no new session; the braces make a one-element array, the same shape as in the profile text.
  h.app->profile.data["controls"]["shoot"] = {"k"};
  EXPECT_FALSE(h.app->action_pressed(down(J), Action::shoot));
  EXPECT_TRUE(h.app->action_pressed(down(keys::letter('k')), Action::shoot));
}

// Volumes of the sounds the session's bank holds; empty when the audio output did not open.
std::vector<double> volumes(const SessionGame& s) {
  std::vector<double> out;
  const SoundBank& b = s.sounds;
  // Pointers, because an initializer list cannot hold references. A sound added to the bank has to
  // be listed here too, and the count of 6 expected below raised.
  for (const std::optional<Sound>* slot :
       {&b.parry, &b.parry_success, &b.shoot, &b.hit, &b.damage, &b.clear}) {
    if (slot->has_value()) out.push_back((*slot)->volume());
  }
  return out;
}

TEST(VellicorApp, ApplyVolumeSetsEverySoundOfANewSession) {
  struct Case {
    const char* profile;
    double expected;
  };
  const Case cases[] = {
      {R"({"volume": 0.25})", 0.25},  {R"({"volume": 1})", 1.0},
      {R"({"volume": "loud"})", 0.8},  // not a number: the default
      {R"({"volume": 3.5})", 1.0},     // clamped by the sound
      {R"({"volume": -2})", 0.0},     {"{}", 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    HeadlessApp h(c.profile);
    h.app->apply_volume();  // no session: nothing to do
    enter(h, Start::story_select);
    h.frame({down(keys::RETURN)});
    ASSERT_TRUE(h.app->session);
    const std::vector<double> v = volumes(*h.app->session);
    // Skipping leaves the whole test, not just this row. Once a single sound is loaded, all six
    // must be.
    if (v.empty()) GTEST_SKIP() << "audio output unavailable";
    EXPECT_EQ(v.size(), 6u);
    for (double x : v) EXPECT_DOUBLE_EQ(x, c.expected);
  }
}

TEST(VellicorApp, RetryAfterGameOverAppliesTheVolumeAgain) {
  HeadlessApp h(R"({"volume": 0.5, "controls": {"shoot": ["j"]}})");
  enter(h, Start::gameover);
  // Changed after the first session was made with 0.5, so 0.125 can only come from the volume
  // being applied again on the retry.
  h.app->profile.data["volume"] = 0.125;
  h.frame({down(J)});
  ASSERT_TRUE(h.app->session);
  const std::vector<double> v = volumes(*h.app->session);
  if (v.empty()) GTEST_SKIP() << "audio output unavailable";
  for (double x : v) EXPECT_DOUBLE_EQ(x, 0.125);
}

TEST(VellicorApp, NothingIsWrittenWhenASessionIsDropped) {
  HeadlessApp h(SHOOT_J);
  const std::string before = testing::read_file(h.profile_path());
  // The session carries a score of 31337 while the profile text names no best, so a save of the
  // dropped run would show in the file.
  enter(h, Start::playing);
  h.frame({down(keys::ESCAPE)});
  EXPECT_EQ(h.app->scene, Scene::story_select);
  h.app->wait_for_writes();  // nothing handed to the writer either
  // Read only after the wait, since a save still pending in the writer could otherwise reach the
  // file later and go unnoticed.
  EXPECT_EQ(testing::read_file(h.profile_path()), before);
}

}  // namespace
}  // namespace vellicor
