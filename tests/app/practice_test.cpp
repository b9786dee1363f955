// Practice: a level and a reached wave chosen on the practice screen, played from that wave's
// start with a fresh ship and score, its bests kept in practice.json and never in profile.json or
// levels.json; the story's runs raising the waves practice may begin at.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <typeindex>
#include <vector>

#include "app/practice_store.h"
#include "app/screens/results.h"
#include "app/story_session.h"
#include "app/vellicor_app.h"
#include "core/file_writer.h"
#include "session/hud.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::Headless;
using testing::HeadlessApp;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

InputEvent key(KeyCode k) {
  return InputEvent::key_down(k);
}
InputEvent pad(PadButton b) {
  return InputEvent::pad_button(b);
}

// The enemy type a story session builds for wave `wave`.
std::type_index story_enemy(int wave) {
  Headless h;
  ProfileStore profile = ProfileStore::in_memory();
  SessionGame story(h.screen, h.input, h.rng, profile);
  story.story_wave(wave);
  return typeid(*story.enemies.at(0));
}

TEST(PracticeSession, BeginsAtItsWaveWithAFreshShipAndScoreAndSoDoesEveryResetInPlace) {
  struct Case {
    Level level;
    int wave;
    const char* banner_sub;
  };
  const Case cases[] = {
      {Level::normal, 0, "NORMAL  WAVE 1"},
      {Level::tempest, 6, "TEMPEST  WAVE 7"},
      {Level::abyss, 9, "ABYSS  BOSS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.banner_sub);
    Headless h;
    ProfileStore profile = ProfileStore::in_memory();
    PracticeStore practice = PracticeStore::in_memory();
    practice.level(c.level).bests[c.wave] = 777;
    SessionGame game(h.screen, h.input, h.rng, profile, c.level, nullptr, &practice, c.wave);
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(game.banner_text, "PRACTICE");
      EXPECT_EQ(game.banner_sub, c.banner_sub);
      EXPECT_EQ(game.high_score, 777);  // the wave's practice best
      EXPECT_EQ(game.score, 0);
      EXPECT_EQ(game.player.hp, game.player.hp_max);
      // The core's first wave delay, then the practice's wave: the story's own enemy.
      for (int i = 0; i < game.numbers().first_wave_delay; ++i) game.update();
      EXPECT_EQ(game.wave_index, c.wave - 1);
      EXPECT_TRUE(game.enemies.empty());
      game.update();
      ASSERT_EQ(game.wave_index, c.wave);
      ASSERT_EQ(game.enemies.size(), 1u);
      EXPECT_EQ(std::type_index(typeid(*game.enemies[0])), story_enemy(c.wave));
      EXPECT_EQ(game.current_boss != nullptr, c.wave == STORY_WAVES - 1);
      EXPECT_EQ(game.clear_bonus, game.numbers().clear_bonus_per_wave);
      // Worn down, then shoot held: the same session begins the same practice again.
      game.score = 40;
      game.player.hp = 0;
      game.update();
      ASSERT_TRUE(game.finished);
      h.keyboard.keys = KeySnapshot{keys::letter('j')};
      game.update();
      h.keyboard.keys = KeySnapshot{};
      ASSERT_EQ(game.state, GameState::playing);
      EXPECT_EQ(game.wave_index, c.wave - 1);
    }
  }
}

// An app whose practice.json says NORMAL's story reached wave 3 and TEMPEST's wave 5, with a
// profile and a levels.json of the player's beside it.
struct PracticeApp : HeadlessApp {
  PracticeApp() : HeadlessApp(R"({"high_score": 9000, "story_best": 8000, "volume": 0.5})", 2026) {
    write_file(dir.file("levels.json"),
               R"({"level": "NORMAL", "TEMPEST": {"high_score": 600, "story_best": 500}})");
    PracticeRecord r;
    r[static_cast<std::size_t>(Level::normal)].reached = 3;
    r[static_cast<std::size_t>(Level::tempest)].reached = 5;
    write_file(dir.file("practice.json"), practice_text(r));
    app = std::make_unique<VellicorApp>(screen, input, rng, profile_path());
    profile_bytes = read_file(profile_path());
    levels_bytes = read_file(dir.file("levels.json"));
  }
  // The two files of the story's bests, byte for byte as they were.
  void expect_story_files_untouched() {
    app->wait_for_writes();
    EXPECT_EQ(read_file(profile_path()), profile_bytes);
    EXPECT_EQ(read_file(dir.file("levels.json")), levels_bytes);
  }
  PracticeRecord on_disk() {
    app->wait_for_writes();
    PracticeRecord r;
    EXPECT_TRUE(practice_from_bytes(read_file(dir.file("practice.json")), r));
    return r;
  }
  std::string profile_bytes, levels_bytes;
};

TEST(PracticeScreen, ChoosesALevelAndAReachedWaveByKeyboardAndPad) {
  PracticeApp h;
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::letter('p'))});
  ASSERT_EQ(h.app->scene, Scene::practice);
  struct Step {
    InputEvent event;
    Level level;
    int wave;
  };
  const Step steps[] = {
      {key(keys::LEFT), Level::normal, 2},  // opened on the furthest wave reached; NORMAL's left
      {key(keys::DOWN), Level::normal, 0},  // past the last reached wave: round to the first
      {key(keys::UP), Level::normal, 2},    // and back
      {key(keys::letter('w')), Level::normal, 1},
      {key(keys::RIGHT), Level::tempest, 1},  // reached there too: the wave stays
      {pad(PadButton::dpad_down), Level::tempest, 2},
      {pad(PadButton::dpad_down), Level::tempest, 3},
      {key(keys::letter('s')), Level::tempest, 4},
      {pad(PadButton::dpad_right), Level::abyss, 0},  // nothing past the first reached there
      {key(keys::DOWN), Level::abyss, 0},
      {key(keys::RIGHT), Level::abyss, 0},  // the hardest: Right stops
      {key(keys::letter('a')), Level::tempest, 0},
      {pad(PadButton::dpad_up), Level::tempest, 4},
  };
  for (const Step& s : steps) {
    h.frame({s.event});
    ASSERT_EQ(h.app->scene, Scene::practice);
    EXPECT_EQ(h.app->practice_screen.level(), s.level);
    EXPECT_EQ(h.app->practice_screen.wave(), s.wave);
  }
  // The pad's east button returns to story select, its left shoulder opens practice again, on
  // story select's level (the practice screen changes no choice of story select's).
  h.frame({pad(PadButton::east)});
  EXPECT_EQ(h.app->scene, Scene::story_select);
  EXPECT_EQ(h.app->levels.chosen, Level::normal);
  h.frame({pad(PadButton::left_shoulder)});
  ASSERT_EQ(h.app->scene, Scene::practice);
  EXPECT_EQ(h.app->practice_screen.level(), Level::normal);
  for (const InputEvent& start :
       {key(keys::RETURN), key(keys::SPACE), pad(PadButton::start), pad(PadButton::south)}) {
    h.frame({start});
    ASSERT_TRUE(h.app->session);
    EXPECT_EQ(h.app->session->practice_wave, 2);
    EXPECT_EQ(h.app->session->level, Level::normal);
    h.frame({key(keys::ESCAPE)});  // leaving a practice comes back here
    ASSERT_EQ(h.app->scene, Scene::practice);
    EXPECT_FALSE(h.app->session);
  }
  h.frame({key(keys::ESCAPE)});
  EXPECT_EQ(h.app->scene, Scene::story_select);
  // Story select's Return is the story again, not the last practice.
  h.frame({key(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  EXPECT_FALSE(h.app->session->practising());
  h.expect_story_files_untouched();
}

TEST(PracticeScreen, EveryFrameIsThePlainDrawing) {
  PracticeApp h;
  Canvas wide(WIDTH + 1, HEIGHT);  // no kept picture fits it: drawn plainly every frame
  VellicorApp plain(wide, h.input, h.rng, h.profile_path());
  VellicorApp* apps[] = {h.app.get(), &plain};
  for (VellicorApp* a : apps) a->practice_screen.open();
  const auto same = [&] { return testing::same_as_plain(h.screen, wide); };
  const std::vector<InputEvent> script = {key(keys::UP),   key(keys::RIGHT), key(keys::DOWN),
                                          key(keys::DOWN), key(keys::RIGHT), key(keys::LEFT),
                                          key(keys::LEFT), key(keys::UP)};
  for (int frame = 0; frame < 72; ++frame) {
    for (VellicorApp* a : apps) {
      if (frame % 8 == 4) a->practice_screen.event(script[(frame / 8) % script.size()]);
      if (frame == 40) a->practice.level(Level::tempest).bests[3] = 123456;  // a best caught up
      // Now and then story select, whose kept picture shares the backdrop's.
      if (frame % 20 == 10) {
        a->story_select_screen.draw();
      } else {
        a->practice_screen.draw();
      }
    }
    ASSERT_TRUE(same()) << "frame " << frame;
  }
}

TEST(PracticeRun, KeepsItsOwnBestAndNeverTouchesTheStorysFiles) {
  PracticeApp h;
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::letter('p'))});
  h.frame({key(keys::RIGHT)});  // TEMPEST, wave 3
  h.frame({key(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  SessionGame* game = h.app->session.get();
  ASSERT_EQ(game->practice_wave, 2);
  EXPECT_EQ(game->high_score, 0);   // this wave's practice best, not the level's 600
  game->add_score(5000, 640, 300);  // past it: saved, to practice.json
  EXPECT_EQ(h.on_disk()[1].bests[2], 5000);
  game->player.hp = 0;
  h.frame();
  ASSERT_TRUE(game->finished);
  const PracticeRecord disk = h.on_disk();
  EXPECT_EQ(disk[1].bests[2], game->score);
  EXPECT_GE(game->score, 5000);
  for (int w = 0; w < STORY_WAVES; ++w) {
    if (w != 2) {
      EXPECT_EQ(disk[1].bests[w], 0) << w;
    }
  }
  EXPECT_EQ(disk[1].reached, 5) << "a practice reaches nothing for the story";
  EXPECT_EQ(disk[0].reached, 3);
  // A fresh press of shoot retries: the same practice, measured against its new best.
  h.frame({key(keys::letter('j'))});
  ASSERT_TRUE(h.app->session);
  EXPECT_FALSE(h.app->session->finished);
  EXPECT_EQ(h.app->session->practice_wave, 2);
  EXPECT_EQ(h.app->session->level, Level::tempest);
  EXPECT_EQ(h.app->session->high_score, disk[1].bests[2]);
  // Story select still shows the story's bests, and neither file of them was written.
  h.frame({key(keys::ESCAPE)});
  h.frame({key(keys::ESCAPE)});
  EXPECT_EQ(h.app->scene, Scene::story_select);
  EXPECT_EQ(profile_int(h.app->profile.data, "story_best", 0), 8000);
  EXPECT_EQ(profile_int(h.app->profile.data, "high_score", 0), 9000);
  EXPECT_EQ(h.app->levels.bests(Level::tempest).high_score, 600);
  h.expect_story_files_untouched();
}

TEST(PracticeRun, AVictoryAndLeavingGoBackToThePracticeScreenAndTheResultsSayPractice) {
  PracticeApp h;
  h.app->quick_retry = false;
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::letter('p'))});
  h.frame({key(keys::RETURN)});  // NORMAL, wave 3
  ASSERT_TRUE(h.app->session);
  SessionGame& game = *h.app->session;
  game.wave_index = STORY_WAVES - 1;  // the last wave cleared
  game.wave_delay = 0;
  game.update();
  ASSERT_TRUE(game.finished);
  ASSERT_EQ(game.result, GameState::victory);
  EXPECT_EQ(results_subtitle(game), "PRACTICE  NORMAL  WAVE 3");
  const std::vector<ResultsLine> lines = results_lines(game);
  EXPECT_EQ(lines[1].label, "PRACTICE BEST");
  EXPECT_EQ(lines[1].value, zero_padded(game.score, 8) + "  NEW BEST");
  for (int i = 0; i < RESULTS_WAIT; ++i) h.frame();
  h.frame({key(keys::letter('j'))});
  EXPECT_EQ(h.app->scene, Scene::practice);
  EXPECT_FALSE(h.app->session);
  // The pause menu's LEAVE too.
  h.frame({key(keys::RETURN)});
  h.frame({key(keys::P)});
  ASSERT_TRUE(h.app->paused);
  for (int i = 0; i < 3; ++i) h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});
  EXPECT_EQ(h.app->scene, Scene::practice);
  h.expect_story_files_untouched();
}

TEST(PracticeRun, StoryRunsRaiseTheWavesPracticeMayBeginAt) {
  PracticeApp h;
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::RETURN)});  // the NORMAL story
  SessionGame& game = *h.app->session;
  // Waves started in turn: the file follows once the story passes what it held.
  for (int wave = 0; wave < 5; ++wave) {
    game.enemies.clear();
    game.wave_delay = 0;
    game.player.hp = game.player.hp_max;
    game.update();
    ASSERT_EQ(game.wave_index, wave);
    EXPECT_EQ(h.app->practice.level(Level::normal).reached, std::max(3, wave + 1));
  }
  EXPECT_EQ(h.on_disk()[0].reached, 5);
  EXPECT_EQ(h.on_disk()[1].reached, 5);
  h.frame({key(keys::ESCAPE)});
  h.frame({key(keys::letter('p'))});
  EXPECT_EQ(h.app->practice_screen.wave(), 4);  // the furthest reached now
}

TEST(PracticeFile, DamagedMissingOrOfAnotherShapeGivesTheDefaultsAndLosesNothing) {
  struct Case {
    const char* what;
    std::string bytes;
    int normal_reached;
    std::int64_t normal_first_best;
    int tempest_reached;
    bool kept_aside;  // not a record at all: moved to practice.json.damaged at the first save
  };
  const Case cases[] = {
      {"empty", "", 1, 0, 1, true},
      {"not json", "{\"NORMAL\": {\"reached\": 4", 1, 0, 1, true},
      {"a list", "[4, 5]", 1, 0, 1, true},
      {"nested deep", std::string(100000, '[') + std::string(100000, ']'), 1, 0, 1, true},
      {"a level of another shape", R"({"NORMAL": 7, "TEMPEST": {"reached": 4}})", 1, 0, 4, false},
      {"reached past the story", R"({"NORMAL": {"reached": 99}})", STORY_WAVES, 0, 1, false},
      {"reached none", R"({"NORMAL": {"reached": 0}})", 1, 0, 1, false},
      {"reached as text", R"({"NORMAL": {"reached": "7"}})", 1, 0, 1, false},
      {"bests as a list", R"({"NORMAL": {"reached": 2, "bests": [5, 6]}})", 2, 0, 1, false},
      {"a negative best", R"({"NORMAL": {"bests": {"1": -5}}})", 1, 0, 1, false},
      {"a real best", R"({"NORMAL": {"bests": {"1": 12.9}}})", 1, 12, 1, false},
      {"an unknown level", R"({"HARD": {"reached": 9}})", 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path path = dir.file("practice.json");
    write_file(path, c.bytes);
    PracticeStore store(path);
    EXPECT_EQ(store.level(Level::normal).reached, c.normal_reached);
    EXPECT_EQ(store.level(Level::normal).bests[0], c.normal_first_best);
    EXPECT_EQ(store.level(Level::tempest).reached, c.tempest_reached);
    store.level(Level::abyss).bests[9] = 42;
    store.save();
    EXPECT_EQ(fs::exists(dir.file("practice.json.damaged")), c.kept_aside);
    if (c.kept_aside) {
      EXPECT_EQ(read_file(dir.file("practice.json.damaged")), c.bytes);
    }
    EXPECT_EQ(PracticeStore(path).level(Level::abyss).bests[9], 42);
  }
  // Missing: the defaults, and the first save makes the file (and its folder).
  TempDir dir;
  const fs::path deeper = dir.file("data") / "practice.json";
  PracticeStore fresh(deeper);
  EXPECT_EQ(fresh.level(Level::normal).reached, 1);
  EXPECT_TRUE(fresh.reach(Level::normal, 1));
  EXPECT_FALSE(fresh.reach(Level::normal, 1));  // once
  EXPECT_FALSE(fresh.reach(Level::normal, 0));
  EXPECT_EQ(PracticeStore(deeper).level(Level::normal).reached, 2);
  // Written and read back, every member is what it was.
  PracticeRecord all;
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i].reached = static_cast<int>(3 + i);
    for (std::size_t w = 0; w < all[i].bests.size(); ++w)
      all[i].bests[w] = static_cast<std::int64_t>(1000 * i + w);
  }
  PracticeRecord back;
  ASSERT_TRUE(practice_from_bytes(practice_text(all), back));
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(back[i].reached, all[i].reached);
    EXPECT_EQ(back[i].bests, all[i].bests);
  }
}

TEST(PracticeFile, NeverWritesBelowTheFileAndHandsItsSavesToTheWriter) {
  TempDir dir;
  const fs::path path = dir.file("practice.json");
  FileWriter writer;
  PracticeStore mine(path, &writer);
  {
    // Another copy of the game got further and did better meanwhile.
    PracticeStore other(path);
    other.level(Level::abyss).reached = 6;
    other.level(Level::abyss).bests[4] = 900;
    other.save();
  }
  mine.level(Level::abyss).bests[4] = 300;
  mine.level(Level::abyss).bests[5] = 40;
  mine.save(Durability::Synced);
  mine.wait_for_saves();
  const PracticeStore back(path);
  EXPECT_EQ(back.level(Level::abyss).reached, 6);
  EXPECT_EQ(back.level(Level::abyss).bests[4], 900);
  EXPECT_EQ(back.level(Level::abyss).bests[5], 40);
  // What the writer found on disk is this store's from the next frame.
  EXPECT_EQ(mine.level(Level::abyss).reached, 6);
  EXPECT_EQ(mine.level(Level::abyss).bests[4], 900);
  // A folder in the file's place: the defaults, and a save changes nothing.
  fs::remove(path);
  fs::create_directory(path);
  PracticeStore in_the_way(path);
  in_the_way.level(Level::normal).reached = 4;
  in_the_way.save();
  EXPECT_TRUE(fs::is_directory(path));
}

TEST(PracticeFile, AnotherUsersFileIsNeverWritten) {
  TempDir dir;
  const fs::path path = dir.file("practice.json");
  const std::string theirs = R"({"NORMAL": {"reached": 8}})";
  write_file(path, theirs);
  ::chmod(path.c_str(), 0600);
  ::chmod(dir.path().c_str(), 0777);
  EXPECT_TRUE(testing::as_ordinary_user([&] {
    PracticeStore store(path);
    store.level(Level::normal).bests[0] = 5;
    store.save();
    return store.level(Level::normal).reached == 1;
  }));
  EXPECT_EQ(read_file(path), theirs);
}

}  // namespace
}  // namespace vellicor
