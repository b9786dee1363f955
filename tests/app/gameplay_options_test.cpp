// The options' gameplay choices driven through the application: the quick retry and the focus
// marker turned over by every key and button, saved at once in settings.json, in force at once in
// a paused run, kept across a restart, and on (the designed game, with the marker) whenever the
// file does not say otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/results.h"
#include "app/vellicor_app.h"
#include "support/headless.h"

namespace vellicor {
namespace {

using testing::HeadlessApp;
using namespace testing::test_keys;

constexpr Rgb HIT_GREEN{60, 255, 90};        // the marker's colour
constexpr Rgb RESULTS_LABEL{130, 220, 255};  // the results panel's labels

InputEvent key(KeyCode k) {
  return InputEvent::key_down(k);
}
InputEvent pad(PadButton b) {
  return InputEvent::pad_button(b);
}

int count_in_rect(const Canvas& c, IRect r, Rgb color) {
  int n = 0;
  for (int y = r.y; y < r.bottom(); ++y) {
    for (int x = r.x; x < r.right(); ++x) n += c.get(x, y) == Rgba(color) ? 1 : 0;
  }
  return n;
}

// settings.json as the writer thread has left it once every save handed to it is made.
Settings on_disk(const HeadlessApp& h) {
  h.app->wait_for_writes();
  return settings_from_bytes(testing::read_file(h.dir.file("settings.json")));
}

// The application started again over the same folder, as the next start of the game.
void restart(HeadlessApp& h) {
  h.app.reset();
  h.app = std::make_unique<VellicorApp>(h.screen, h.input, h.rng, h.profile_path());
}

// Story select -> options, the cursor on `entry`.
void open_options_at(HeadlessApp& h, OptionsScreen::Entry entry) {
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::letter('o'))});
  ASSERT_EQ(h.app->scene, Scene::options);
  for (int i = 0; i < static_cast<int>(entry); ++i) h.frame({key(keys::DOWN)});
  ASSERT_EQ(h.app->options_screen.menu().selected(), entry);
}

void start_run(HeadlessApp& h) {
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  for (int i = 0; i < 30; ++i) h.frame();
}

// Pause -> OPTIONS, the cursor on `entry`, Return on it, and back to the paused run.
void toggle_under_paused_run(HeadlessApp& h, OptionsScreen::Entry entry) {
  h.frame({key(keys::P)});
  ASSERT_TRUE(h.app->paused);
  h.frame({key(keys::DOWN)});
  h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});
  ASSERT_EQ(h.app->scene, Scene::options);
  for (int i = 0; i < static_cast<int>(entry); ++i) h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});
  h.frame({key(keys::ESCAPE)});
  ASSERT_EQ(h.app->scene, Scene::session);
  h.frame({key(keys::P)});
  ASSERT_FALSE(h.app->paused);
}

// Health gone while shoot is held; `frames` more frames with shoot still held.
void die_holding_shoot(HeadlessApp& h, int frames) {
  h.app->session->player.hp = 0;
  h.keyboard.keys = KeySnapshot({SHOOT});
  h.frame();
  for (int f = 0; f < frames; ++f) h.frame();
}

// Focus held for one frame: the ship's hit centre as drawn.
Rgba focused_centre(HeadlessApp& h) {
  h.keyboard.keys = KeySnapshot({FOCUS});
  h.frame();
  EXPECT_TRUE(h.app->session->player.focus);
  const Player& ship = h.app->session->player;
  return h.screen.get(static_cast<int>(ship.x), static_cast<int>(ship.y));
}

TEST(GameplayOptions, EachKeyAndButtonTurnsAChoiceOverAndItIsSavedAtOnce) {
  struct Entry {
    OptionsScreen::Entry entry;
    const char* label;
    bool Settings::*field;
    bool VellicorApp::*in_force;
  };
  const Entry entries[] = {
      {OptionsScreen::quick_retry, "QUICK RETRY   ", &Settings::quick_retry,
       &VellicorApp::quick_retry},
      {OptionsScreen::focus_marker, "FOCUS MARKER   ", &Settings::focus_marker,
       &VellicorApp::focus_marker},
  };
  const std::vector<InputEvent> presses = {key(keys::RETURN),         key(keys::LEFT),
                                           key(keys::RIGHT),          key(keys::letter('a')),
                                           key(keys::letter('d')),    pad(PadButton::south),
                                           pad(PadButton::dpad_left), pad(PadButton::dpad_right),
                                           key(keys::SPACE)};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.label);
    HeadlessApp h;
    open_options_at(h, e.entry);
    bool expected = true;
    for (std::size_t i = 0; i < presses.size(); ++i) {
      SCOPED_TRACE(i);
      h.frame({presses[i]});
      expected = !expected;
      EXPECT_EQ(on_disk(h).*e.field, expected) << "saved at once";
      EXPECT_EQ(h.app->settings.settings.*e.field, expected);
      EXPECT_EQ((*h.app).*e.in_force, expected) << "in force at once";
      EXPECT_EQ(h.app->options_screen.menu().entries()[e.entry].label,
                std::string(e.label) + (expected ? "ON" : "OFF"));
      EXPECT_EQ(h.app->scene, Scene::options);
    }
    // The other choice and the rest of the file stay as they were.
    const Settings saved = on_disk(h);
    EXPECT_FALSE(saved.*e.field);
    EXPECT_TRUE(e.field == &Settings::quick_retry ? saved.focus_marker : saved.quick_retry);
    EXPECT_EQ(saved.window_scale, 1);
    EXPECT_FALSE(std::filesystem::exists(h.profile_path())) << "never inside the profile";
  }
}

TEST(GameplayOptions, QuickRetryTurnedOffUnderAPausedRunShowsTheResultsPanel) {
  for (const bool turned_off : {false, true}) {
    SCOPED_TRACE(turned_off ? "quick retry off" : "as designed");
    HeadlessApp h;
    start_run(h);
    SessionGame* run = h.app->session.get();
    if (turned_off) toggle_under_paused_run(h, OptionsScreen::quick_retry);
    ASSERT_EQ(h.app->session.get(), run) << "the same run, resumed";
    EXPECT_EQ(run->quick_retry, !turned_off);
    die_holding_shoot(h, 10);
    ASSERT_EQ(h.app->session.get(), run);
    if (turned_off) {
      // The death is seen: no restart under the held shoot, the panel over the finished run.
      EXPECT_EQ(run->state, GameState::gameover);
      EXPECT_TRUE(run->finished);
      EXPECT_GT(count_in_rect(h.screen, RESULTS_PANEL, RESULTS_LABEL), 0) << "the panel";
    } else {
      EXPECT_EQ(run->state, GameState::playing) << "reset in place, as designed";
      EXPECT_EQ(count_in_rect(h.screen, RESULTS_PANEL, RESULTS_LABEL), 0) << "no panel";
    }
  }
}

TEST(GameplayOptions, FocusMarkerTurnedOffUnderAPausedRunDrawsTheDesignedShip) {
  HeadlessApp h;
  start_run(h);
  EXPECT_EQ(focused_centre(h), Rgba(HIT_GREEN)) << "the marker by default";
  toggle_under_paused_run(h, OptionsScreen::focus_marker);
  EXPECT_FALSE(h.app->session->focus_marker);
  const Rgba centre = focused_centre(h);
  EXPECT_NE(centre, Rgba(HIT_GREEN));
  // The focused ship's pixels are those of the same ship unfocused, drawn at the same spot.
  SessionGame& run = *h.app->session;
  const IRect around{static_cast<int>(run.player.x) - 24, static_cast<int>(run.player.y) - 26, 48,
                     44};
  const Canvas focused = h.screen;
  run.player.focus = false;
  run.draw();
  int differing = 0;
  for (int y = around.y; y < around.bottom(); ++y) {
    for (int x = around.x; x < around.right(); ++x) {
      differing += h.screen.get(x, y) == focused.get(x, y) ? 0 : 1;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(count_in_rect(focused, around, HIT_GREEN), 0);
  // And on again, at once.
  toggle_under_paused_run(h, OptionsScreen::focus_marker);
  EXPECT_EQ(focused_centre(h), Rgba(HIT_GREEN));
}

TEST(GameplayOptions, TheChoicesOutliveARestartOfTheGame) {
  HeadlessApp h;
  open_options_at(h, OptionsScreen::quick_retry);
  h.frame({key(keys::RETURN)});
  h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});
  restart(h);
  EXPECT_FALSE(h.app->quick_retry);
  EXPECT_FALSE(h.app->focus_marker);
  start_run(h);
  EXPECT_FALSE(h.app->session->quick_retry);
  EXPECT_NE(focused_centre(h), Rgba(HIT_GREEN));
  SessionGame* run = h.app->session.get();
  die_holding_shoot(h, 10);
  EXPECT_EQ(h.app->session.get(), run);
  EXPECT_EQ(run->state, GameState::gameover) << "no retry under the held shoot";
  EXPECT_GT(count_in_rect(h.screen, RESULTS_PANEL, RESULTS_LABEL), 0);
}

TEST(GameplayOptions, ADamagedOrOlderSettingsFilePlaysAsDesignedWithTheMarker) {
  const char* files[] = {
      // As written before the gameplay choices existed.
      "{\n  \"window_scale\": 1,\n  \"fullscreen\": false,\n  \"help_seen\": true\n}",
      "{\n  \"window_scale\": 1,\n  \"quick_retry\": fal",
      "\x01\xff garbage",
      "{\"quick_retry\": \"off\", \"focus_marker\": 0}",
      "",
  };
  for (const char* text : files) {
    SCOPED_TRACE(text);
    HeadlessApp h;
    testing::write_file(h.dir.file("settings.json"), text);
    restart(h);
    EXPECT_TRUE(h.app->quick_retry);
    EXPECT_TRUE(h.app->focus_marker);
    start_run(h);
    EXPECT_EQ(focused_centre(h), Rgba(HIT_GREEN));
    SessionGame* run = h.app->session.get();
    die_holding_shoot(h, 2);
    EXPECT_EQ(h.app->session.get(), run);
    EXPECT_EQ(run->state, GameState::playing) << "the quick retry, as designed";
    h.app->wait_for_writes();
    EXPECT_EQ(testing::read_file(h.dir.file("settings.json")), text) << "read, never rewritten";
  }
}

}  // namespace
}  // namespace vellicor
