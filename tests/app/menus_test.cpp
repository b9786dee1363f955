// The menus driven through the application with scripted events: the pause menu over a frozen
// run, the options (volume, display) and the key bindings, and story select's keys to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/rebinding.h"
#include "app/screens/story_select.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "support/headless.h"
#include "support/sdl_probe.h"
#include "support/state_hash_with_best.h"
#include "support/text_probe.h"

namespace vellicor {
namespace {

using testing::HeadlessApp;

InputEvent key(KeyCode k) {
  return InputEvent::key_down(k);
}
InputEvent pad(PadButton b) {
  return InputEvent::pad_button(b);
}

// Space leaves the title and Return in story select starts the run, so this works only on a fresh
// app. The 120 frames with the shoot key held give the run some history, so a restart or a stray
// update shows against it. The function returns void because gtest's ASSERT macros need that, and
// a failed one ends this helper, not the calling test.
void start_run(HeadlessApp& h) {
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  h.keyboard.keys = KeySnapshot{testing::test_keys::SHOOT};
  for (int i = 0; i < 120; ++i) h.frame();
  // Held keys persist from frame to frame until replaced. Without this the ship would go on
  // shooting in every later frame that updates the run.
  h.keyboard.keys = KeySnapshot{};
}

// P toggles the pause, so call this only while the run is not paused; on a paused run the same key
// would resume it.
void pause_run(HeadlessApp& h) {
  h.frame({key(keys::P)});
  ASSERT_TRUE(h.app->paused);
}

// profile.json as the writer thread has left it once every save handed to it is made.
std::string profile_bytes(const HeadlessApp& h) {
  // Saves are written on another thread. Reading without this wait could find the previous bytes,
  // or no file at all.
  h.app->wait_for_writes();
  return testing::read_file(h.profile_path());
}

// settings.json likewise.
Settings settings_on_disk(const HeadlessApp& h) {
  h.app->wait_for_writes();
  return settings_from_bytes(testing::read_file(h.dir.file("settings.json")));
}

ProfileRecord on_disk(const HeadlessApp& h) {
  return profile_from_bytes(profile_bytes(h));
}

TEST(PauseMenu, MovingInTheMenuLeavesTheRunFrozen) {
  HeadlessApp h;
  start_run(h);
  pause_run(h);
  // The address is kept so that the end of the test can tell the same run from a new one in an
  // equal state.
  const SessionGame* session = h.app->session.get();
  const std::uint64_t frozen = testing::state_hash_with_best(*session);
  const int sounds = testing::voices_playing();
  // Down and up by every key and button, many frames of it: the menu moves, the run does not.
  const std::vector<InputEvent> moves = {key(keys::DOWN),           key(keys::letter('s')),
                                         pad(PadButton::dpad_down), key(keys::UP),
                                         key(keys::letter('w')),    pad(PadButton::dpad_up)};
  // Sixty frames are ten rounds of the six events. Each round goes three down, from RESUME to the
  // last of the four entries, then three up again, so the cursor must end on RESUME.
  for (int i = 0; i < 60; ++i) {
    h.frame({moves[static_cast<size_t>(i) % moves.size()]});
    // Checked in every frame, so a failure names the first frame in which the run moved.
    ASSERT_EQ(testing::state_hash_with_best(*session), frozen) << "frame " << i;
  }
  // Not an equality, since a voice left over from the run may end by itself in these frames.
  EXPECT_LE(testing::voices_playing(), sounds) << "no sound started";
  EXPECT_EQ(h.app->play_screen.pause_menu().selected(), PlayScreen::resume);
  EXPECT_TRUE(h.app->paused);
  EXPECT_EQ(h.app->session.get(), session);
}

// Each row counts its steps down from RESUME: 0 resumes, 1 restarts, 2 opens the options, 3
// leaves. Between them the rows use Return, Space, the shoot key and the pad's south button to
// confirm. Only resuming and the options must keep the session object.
TEST(PauseMenu, EachEntryByEveryConfirmKey) {
  struct Case {
    const char* name;
    int downs;  // from RESUME
    InputEvent confirm;
    Scene scene;
    bool paused;
    bool same_session;
  };
  const Case cases[] = {
      {"resume by Return", 0, key(keys::RETURN), Scene::session, false, true},
      {"resume by the shoot key", 0, key(keys::letter('j')), Scene::session, false, true},
      {"restart by Space", 1, key(keys::SPACE), Scene::session, false, false},
      {"options by the pad", 2, pad(PadButton::south), Scene::options, true, true},
      {"leave by Return", 3, key(keys::RETURN), Scene::story_select, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessApp h;
    start_run(h);
    pause_run(h);
    const SessionGame* before = h.app->session.get();
    // Taken before the cursor moves, so the later comparison covers the moves and the confirming
    // frame as well.
    const std::uint64_t hash_before = testing::state_hash_with_best(*before);
    for (int i = 0; i < c.downs; ++i) h.frame({key(keys::DOWN)});
    h.frame({c.confirm});
    EXPECT_EQ(h.app->scene, c.scene);
    EXPECT_EQ(h.app->paused, c.paused);
    // Leaving destroys the session, so the checks below, which read it, do not apply.
    if (c.scene == Scene::story_select) {
      EXPECT_FALSE(h.app->session);
      continue;
    }
    ASSERT_TRUE(h.app->session);
    EXPECT_EQ(h.app->session.get() == before, c.same_session);
    if (c.same_session) {
      EXPECT_EQ(testing::state_hash_with_best(*h.app->session), hash_before) << "not updated";
    } else {
      // No key is held after start_run, so a newly made session has fired nothing by the end of
      // this frame.
      EXPECT_TRUE(h.app->session->player_projectiles.empty()) << "a fresh run";
    }
  }
}

TEST(PauseMenu, EscapeStillLeavesAtOnceAndThePauseKeyResumes) {
  HeadlessApp h;
  start_run(h);
  pause_run(h);
  h.frame({key(keys::DOWN), key(keys::DOWN)});  // one move a frame: the first ends the update
  // The cursor stands on the second entry here, yet P must resume and not act on that entry.
  h.frame({key(keys::P)});
  EXPECT_FALSE(h.app->paused);
  pause_run(h);
  // The menu starts on RESUME again, whatever it showed before.
  EXPECT_EQ(h.app->play_screen.pause_menu().selected(), PlayScreen::resume);
  // RESUME is selected at this point, which shows that Escape leaves without asking the menu.
  h.frame({key(keys::ESCAPE)});
  EXPECT_EQ(h.app->scene, Scene::story_select);
  EXPECT_FALSE(h.app->session);
}

TEST(PauseMenu, OptionsReturnToTheSamePausedRun) {
  HeadlessApp h;
  start_run(h);
  pause_run(h);
  const SessionGame* session = h.app->session.get();
  const std::uint64_t frozen = testing::state_hash_with_best(*session);
  // Opened by a direct call so that the two steps down below count from RESUME and land on the
  // options entry.
  h.app->play_screen.open_pause_menu();
  h.frame({key(keys::DOWN)});
  h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});
  ASSERT_EQ(h.app->scene, Scene::options);
  // The options are open over the run in these frames; if the hidden session were still updated,
  // the hash at the end would differ.
  for (int i = 0; i < 30; ++i) h.frame();
  // Escape must return to where the options were opened from: here the paused run, but story
  // select when they were opened there.
  h.frame({key(keys::ESCAPE)});
  EXPECT_EQ(h.app->scene, Scene::session);
  EXPECT_TRUE(h.app->paused);
  EXPECT_EQ(h.app->session.get(), session);
  EXPECT_EQ(testing::state_hash_with_best(*session), frozen);
}

TEST(Options, VolumeStepsByFiveAndIsSavedAsTheProfilesVolume) {
  HeadlessApp h;
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::letter('o'))});
  ASSERT_EQ(h.app->scene, Scene::options);
  ASSERT_EQ(h.app->options_screen.menu().selected(), OptionsScreen::volume);
  h.frame({key(keys::RIGHT)});
  // The default volume is 0.8, so one step of 0.05 gives 0.85.
  EXPECT_EQ(profile_real(on_disk(h), "volume", -1), 0.85);
  // Four steps from 0.85 would reach 1.05 without the limit. Reaching 1.0 takes three, so several
  // events within one frame must count here, unlike the moves in the pause menu.
  h.frame({key(keys::RIGHT), key(keys::RIGHT), key(keys::RIGHT), key(keys::RIGHT)});
  EXPECT_EQ(profile_real(on_disk(h), "volume", -1), 1.0) << "at most 100 %";
  // Twenty steps lead from 1.0 to 0.0; the other five push against the lower limit.
  for (int i = 0; i < 25; ++i) h.frame({pad(PadButton::dpad_left)});
  const ProfileRecord saved = on_disk(h);
  EXPECT_EQ(profile_real(saved, "volume", -1), 0.0);
  // An integer 0 would pass the comparison above as well, so the JSON type is checked separately.
  EXPECT_TRUE(saved["volume"].is_number_float()) << "a real, as designed";
  // The rest of the file is the designed record: the text the loader's own writer gives.
  ProfileRecord expected = default_profile();
  expected["volume"] = 0.0;
  // Comparing the whole text also catches a changed key, order or number format elsewhere in the
  // record.
  EXPECT_EQ(profile_bytes(h), profile_text(expected));
  // A run begun now plays at that volume.
  h.frame({key(keys::ESCAPE)});
  h.frame({key(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  // The sound may be absent, and then there is no volume to check.
  if (h.app->session->sounds.shoot) {
    EXPECT_EQ(h.app->session->sounds.shoot->volume(), 0.0);
  }
}

TEST(Options, EachVolumeStepPlaysAShortSound) {
  HeadlessApp h;
  // Without an open output no voice can play, so the counts below would prove nothing.
  if (!audio::ensure_open()) GTEST_SKIP() << "no audio output, not even a dummy one";
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::letter('o'))});
  const int before = testing::voices_playing();
  h.frame({key(keys::LEFT)});
  EXPECT_GT(testing::voices_playing(), before) << "the step down played nothing";
  // Moving to another entry plays nothing.
  const int after_step = testing::voices_playing();
  h.frame({key(keys::DOWN)});
  // The step's own sound may have ended by now, so the count may fall but must not rise.
  EXPECT_LE(testing::voices_playing(), after_step);
}

// The value is limited to 0 to 1 and rounded to the nearest 5 percent. So 0.77 is 15.4 steps and
// gives 75, while 0.78 is 15.6 steps and gives 80. Near zero, 0.024 is 0.48 of a step and gives 0,
// and 0.026 is 0.52 and gives 5.
TEST(Options, VolumePercentOfAnyFileValue) {
  struct Case {
    double volume;
    int percent;
  };
  const Case cases[] = {{0.8, 80}, {0.77, 75}, {0.78, 80}, {1.0, 100}, {7.0, 100},
                        {-1.0, 0}, {0.0, 0},   {0.024, 0}, {0.026, 5}};
  for (const Case& c : cases) EXPECT_EQ(volume_percent(c.volume), c.percent) << c.volume;
}

TEST(Options, DisplaySettingsGoToTheSettingsFileNeverToTheProfile) {
  HeadlessApp h;
  // Fixes the largest scale at 3, so the result does not depend on the machine's display.
  h.app->max_window_scale = 3;
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::letter('o'))});
  for (int i = 0; i < 3; ++i) h.frame({key(keys::DOWN)});
  ASSERT_EQ(h.app->options_screen.menu().selected(), OptionsScreen::window_scale);
  // More presses than the limit of 3 allows: RIGHT stops at the largest scale, where Return wraps
  // around.
  for (int i = 0; i < 4; ++i) h.frame({key(keys::RIGHT)});
  EXPECT_EQ(settings_on_disk(h).window_scale, 3) << "no further than the display holds";
  h.frame({key(keys::RETURN)});  // Return steps on, from the largest back to 1x
  EXPECT_EQ(h.app->settings.settings.window_scale, 1);
  h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});
  const Settings saved = settings_on_disk(h);
  EXPECT_EQ(saved.window_scale, 1);
  EXPECT_TRUE(saved.fullscreen);
  // The app started without a profile file, so its mere existence would mean that a display
  // setting caused a profile save.
  EXPECT_FALSE(std::filesystem::exists(h.profile_path())) << "the profile is not touched";
}

// Opens the keys screen from story select, the cursor on `action`.
void open_keys(HeadlessApp& h, Action action) {
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::letter('o'))});
  h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});
  ASSERT_EQ(h.app->scene, Scene::keys);
  // The enum's value is used as the row number, so the rows must stay in the order of Action.
  // Shoot is 4 and takes four steps down.
  for (int i = 0; i < static_cast<int>(action); ++i) h.frame({key(keys::DOWN)});
}

TEST(KeysScreen, BindingShootToZIsSavedInTheDesignedForm) {
  HeadlessApp h;
  open_keys(h, Action::shoot);
  h.frame({key(keys::RETURN)});
  // The number is the slot waiting for a key: 0 is the action's first key, and -1 means that none
  // is waiting.
  EXPECT_EQ(h.app->keys_screen.capturing(), 0);
  h.frame({key(keys::letter('z'))});
  EXPECT_EQ(h.app->keys_screen.capturing(), -1);
  ProfileRecord expected = default_profile();
  expected["controls"]["shoot"] = ProfileRecord::array({"z"});
  // Only the shoot list differs from the defaults, so this also shows that the other bindings were
  // saved unchanged.
  EXPECT_EQ(profile_bytes(h), profile_text(expected));
  // A fresh store reads it back as the designed loader does.
  ProfileStore again(h.profile_path());
  EXPECT_EQ(again.action_keycodes("shoot"), std::vector<KeyCode>{keys::letter('z')});
  // And a run begun now shoots with Z.
  h.frame({key(keys::ESCAPE)});
  // Two Escapes are needed, one from the keys to the options and one from there to story select.
  h.frame({key(keys::ESCAPE)});
  h.frame({key(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  // Firing reads the keys held down, not key events, so Z is put into the snapshot.
  h.keyboard.keys = KeySnapshot{keys::letter('z')};
  for (int i = 0; i < 10; ++i) h.frame();
  EXPECT_FALSE(h.app->session->player_projectiles.empty());
}

// By default shoot has J and parry has K. Replacing a first key with one that is taken swaps the
// two, so neither action is left without a key; adding a taken key as a second one is refused.
// Return waits for a first key, and RIGHT alone already waits for a second.
TEST(KeysScreen, ConflictsReservedKeysAndRemoval) {
  struct Case {
    const char* name;
    Action action;
    std::vector<InputEvent> events;
    const char* shoot;  // the file's lists afterwards, as JSON; nullptr: nothing written
    const char* parry;
    const char* message;
  };
  const KeyCode K = keys::letter('k');
  const Case cases[] = {
      {"a first key is swapped",
       Action::shoot,
       {key(keys::RETURN), key(K)},
       R"(["k"])",
       R"(["j"])",
       "SWAPPED: PARRY NOW HAS J"},
      {"a second key held elsewhere is refused",
       Action::shoot,
       {key(keys::RIGHT), key(K)},
       nullptr,
       nullptr,
       "K IS BOUND TO PARRY: NOT ADDED"},
      {"a second key is added",
       Action::shoot,
       {key(keys::RIGHT), key(keys::letter('z'))},
       R"(["j","z"])",
       R"(["k"])",
       "SHOOT: Z"},
      {"Escape cancels",
       Action::shoot,
       {key(keys::RETURN), key(keys::ESCAPE)},
       nullptr,
       nullptr,
       "NOTHING CHANGED"},
      {"P is the game's",
       Action::parry,
       {key(keys::RETURN), key(keys::P)},
       nullptr,
       nullptr,
       "P IS KEPT FOR THE GAME ITSELF"},
      {"Return is the game's",
       Action::parry,
       {key(keys::RETURN), key(keys::RETURN)},
       nullptr,
       nullptr,
       "RETURN IS KEPT FOR THE GAME ITSELF"},
      {"an only key stays",
       Action::shoot,
       {key(keys::BACKSPACE)},
       nullptr,
       nullptr,
       "SHOOT KEEPS ITS ONLY KEY"},
      {"a second key is removed",
       Action::shoot,
       {key(keys::RIGHT), key(keys::letter('z')), key(keys::DELETE)},
       R"(["j"])",
       R"(["k"])",
       "Z REMOVED FROM SHOOT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessApp h;
    open_keys(h, c.action);
    for (const InputEvent& e : c.events) h.frame({e});
    EXPECT_EQ(h.app->keys_screen.message(), c.message);
    // A refused or cancelled change must not save at all, and with no earlier profile that means
    // no file.
    if (c.shoot == nullptr) {
      EXPECT_FALSE(std::filesystem::exists(h.profile_path()));
      continue;
    }
    const ProfileRecord saved = on_disk(h);
    // dump() writes compact JSON, so the expected lists hold no spaces after their commas.
    EXPECT_EQ(saved["controls"]["shoot"].dump(), c.shoot);
    EXPECT_EQ(saved["controls"]["parry"].dump(), c.parry);
  }
}

TEST(KeysScreen, ResetPutsTheDesignedKeysBackAndAPausedRunPlaysOnWithNewKeys) {
  // Two actions have keys of their own, and "extra" is a name that the reset must leave alone.
  HeadlessApp h(R"({"controls": {"shoot": ["x"], "dash": ["q"], "extra": ["m"]}})");
  start_run(h);
  pause_run(h);
  for (int i = 0; i < 2; ++i) h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});  // OPTIONS
  h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});  // KEYS
  ASSERT_EQ(h.app->scene, Scene::keys);
  // The cursor starts on the first row, so RESET_ROW steps down reach the reset row.
  for (int i = 0; i < KeysScreen::RESET_ROW; ++i) h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});
  const ProfileRecord saved = on_disk(h);
  EXPECT_EQ(saved["controls"]["shoot"].dump(), R"(["j"])");
  EXPECT_EQ(saved["controls"]["dash"].dump(), R"(["left shift","right shift"])");
  EXPECT_EQ(saved["controls"]["extra"].dump(), R"(["m"])") << "an action of the file is kept";
  // The paused run has the new keys at once.
  EXPECT_EQ(bound_keys(h.app->session->controls, Action::shoot),
            std::vector<KeyCode>{keys::letter('j')});
}

// Looks for the text in the pixels of the last drawn frame, so it tests what the player sees and
// not what the session holds.
bool hud_shows(const HeadlessApp& h, const std::string& text) {
  const auto pixel_at = [&](int x, int y) -> std::optional<Rgb> {
    // The probe may ask for points outside the canvas; these count as no pixel instead of being
    // read.
    if (x < 0 || y < 0 || x >= h.screen.width() || y >= h.screen.height()) return std::nullopt;
    const Rgba c = h.screen.get(x, y);
    return Rgb{c.r, c.g, c.b};
  };
  // The first control line, top-left at (44, 130).
  return testing::probe_text(pixel_at, h.app->session->font_md, text, {205, 226, 255}, 44, 130,
                             false)
      .found();
}

TEST(KeysScreen, ShootReboundUnderAPausedRunIsWhatItsHudSaysAndWhatFires) {
  HeadlessApp h;
  start_run(h);
  if (!h.app->session->font_md.usable()) GTEST_SKIP() << "no font to read the HUD with";
  // Shows first that the probe can find the line, so that the later result means something.
  EXPECT_TRUE(hud_shows(h, "SHOOT  J"));
  pause_run(h);
  for (const InputEvent& e : {key(keys::DOWN), key(keys::DOWN), key(keys::RETURN),  // OPTIONS
                              key(keys::DOWN), key(keys::RETURN),                   // KEYS
                              key(keys::DOWN), key(keys::DOWN), key(keys::DOWN), key(keys::DOWN),
                              key(keys::RETURN), key(keys::letter('z')),  // shoot: Z
                              key(keys::ESCAPE), key(keys::ESCAPE)}) {
    // One event a frame, because a menu takes a single move per frame. The last two Escapes go
    // back through the options to the run.
    h.frame({e});
  }
  ASSERT_EQ(h.app->scene, Scene::session);
  // Still paused, so the new label must appear without any update of the run.
  ASSERT_TRUE(h.app->paused);
  // The panels were kept composed with "SHOOT  J": they are drawn afresh.
  EXPECT_TRUE(hud_shows(h, "SHOOT  Z"));
  h.frame({key(keys::P)});
  // Counted after the resuming frame and before Z is held, so any increase comes from the new key.
  const std::size_t shots = h.app->session->player_projectiles.size();
  h.keyboard.keys = KeySnapshot{keys::letter('z')};
  for (int i = 0; i < 8; ++i) h.frame();
  EXPECT_GT(h.app->session->player_projectiles.size(), shots);
  EXPECT_TRUE(hud_shows(h, "SHOOT  Z"));
}

TEST(Help, ShownOnceOnTheVeryFirstStartAndNotedOnlyWhenLeft) {
  HeadlessApp h;
  const auto settings_file = h.dir.file("settings.json");
  h.app->show_help_on_first_start();
  EXPECT_EQ(h.app->scene, Scene::help);
  for (int i = 0; i < 5; ++i) h.frame();
  h.app->wait_for_writes();
  // Showing the help does not yet count as having seen it: a program closed at this point would
  // show it again.
  EXPECT_FALSE(std::filesystem::exists(settings_file)) << "nothing written at start-up";
  h.frame({pad(PadButton::south)});
  EXPECT_EQ(h.app->scene, Scene::title);
  // Reading the settings also waits for the writer, so the second app below finds the note already
  // on disk.
  EXPECT_TRUE(settings_on_disk(h).help_seen);
  // The next start goes straight to the title.
  VellicorApp again(h.screen, h.input, h.rng, h.profile_path());
  again.show_help_on_first_start();
  EXPECT_EQ(again.scene, Scene::title);
}

TEST(Help, TheLinesNameTheBoundKeys) {
  Controls controls = testing::test_controls();
  // Entries are reached by position and hold their key list in second; the numbers 4 and 6 depend
  // on the order of the actions.
  controls[4].second = {keys::letter('z')};  // shoot
  controls[6].second = {keys::SPACE};        // dash
  std::string all;
  // The line breaks keep a search from matching across the end of one line and the start of the
  // next.
  for (const std::string& line : help_left_lines(controls)) all += line + "\n";
  EXPECT_NE(all.find("MOVE: W A S D"), std::string::npos) << all;
  EXPECT_NE(all.find("SHOOT (Z)"), std::string::npos) << all;
  EXPECT_NE(all.find("PARRY (K)"), std::string::npos) << all;
  EXPECT_NE(all.find("DASH (SPACE)"), std::string::npos) << all;
  // Focus and parry were not changed above, so their names come from the test controls.
  EXPECT_NE(all.find("FOCUS (L)"), std::string::npos) << all;
}

TEST(StorySelect, TheMenuLineLiesWhereTheDesignDrawsNothing) {
  HeadlessApp h;
  const IRect hint = menu_hint_bounds(h.app->font_sm);
  if (hint.w == 0) GTEST_SKIP() << "no font";
  const IRect designed[] = {
      {92, 186, 540, 440},  // the two panels
      {650, 186, 540, 440},
      text_bounds(h.app->font_lg, "TRIAL MODE", 92, 78),
      text_bounds(h.app->font_sm, "ENTER: START STORY 1   ESC: TITLE", 96, HEIGHT - 44),
  };
  for (const IRect& r : designed) {
    // Two rectangles are apart when one lies wholly left, right, above or below the other. Shared
    // edges are allowed, hence <= and not <.
    const bool apart =
        hint.right() <= r.x || r.right() <= hint.x || hint.bottom() <= r.y || r.bottom() <= hint.y;
    EXPECT_TRUE(apart) << r.x << "," << r.y;
  }
  // The right panel starts at 650 and is 540 wide, so its edge is at 1190.
  EXPECT_EQ(hint.right(), 1190) << "right-aligned to the right panel";
  EXPECT_LE(hint.bottom(), HEIGHT);
}

TEST(StorySelect, OptionsHelpPracticeAndQuitKeys) {
  struct Case {
    InputEvent event;
    Scene scene;
  };
  for (const Case& c :
       {Case{key(keys::letter('o')), Scene::options}, Case{pad(PadButton::north), Scene::options},
        Case{key(keys::letter('h')), Scene::help}, Case{pad(PadButton::west), Scene::help},
        Case{key(keys::letter('p')), Scene::practice},
        Case{pad(PadButton::left_shoulder), Scene::practice}}) {
    // A new app for each event, so no case depends on the scene that another left behind.
    HeadlessApp h;
    h.frame({key(keys::SPACE)});
    h.frame({c.event});
    EXPECT_EQ(h.app->scene, c.scene);
    // Escape (and from help any key) goes back to story select.
    h.frame({key(keys::ESCAPE)});
    EXPECT_EQ(h.app->scene, Scene::story_select);
  }
  HeadlessApp h;
  h.frame({key(keys::SPACE)});
  // Q ends the program as the close button does: this frame still runs, nothing follows.
  EXPECT_FALSE(h.frame({key(keys::letter('q')), key(keys::RETURN)}));
  EXPECT_EQ(h.app->scene, Scene::story_select);
  EXPECT_FALSE(h.app->session);
}

}  // namespace
}  // namespace vellicor
