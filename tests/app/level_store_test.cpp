// levels.json: the level chosen on story select and the harder levels' bests, kept beside the
// profile with its safety, and never a field of profile.json.
#include "app/level_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/screens/story_select.h"
#include "app/vellicor_app.h"
#include "session/hud.h"
#include "support/headless.h"

namespace vellicor {
namespace {

using testing::HeadlessApp;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::filesystem::path levels_file(const HeadlessApp& h) {
  return h.dir.file("levels.json");
}

TEST(LevelStore, LeftAndRightOnStorySelectChooseTheLevelAndItIsRememberedBesideTheProfile) {
  HeadlessApp h;
  h.frame({InputEvent::key_down(keys::RETURN)});  // title -> story select
  ASSERT_EQ(h.app->scene, Scene::story_select);
  EXPECT_EQ(h.app->levels.chosen, Level::normal);
  struct Step {
    InputEvent event;
    Level after;
  };
  const Step steps[] = {
      {InputEvent::key_down(keys::LEFT), Level::normal},  // stops at the easiest
      {InputEvent::key_down(keys::RIGHT), Level::tempest},
      {InputEvent::pad_button(PadButton::dpad_right), Level::abyss},
      {InputEvent::key_down(keys::RIGHT), Level::abyss},  // and at the hardest
      {InputEvent::pad_button(PadButton::dpad_left), Level::tempest},
  };
  for (const Step& s : steps) {
    h.frame({s.event});
    EXPECT_EQ(h.app->levels.chosen, s.after);
    EXPECT_EQ(h.app->scene, Scene::story_select);
  }
  // A new start of the game finds TEMPEST chosen, and the run plays it.
  h.app->wait_for_writes();
  HeadlessApp again;
  write_file(levels_file(again), read_file(levels_file(h)));
  LevelStore reread(levels_file(again));
  EXPECT_EQ(reread.chosen, Level::tempest);
  h.frame({InputEvent::key_down(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  EXPECT_EQ(h.app->session->level, Level::tempest);
  EXPECT_EQ(h.app->session->banner_sub, "TEMPEST");
  // The profile was never written for it.
  EXPECT_FALSE(std::filesystem::exists(h.profile_path()));
}

TEST(LevelStore, AHarderLevelsBestsGoToLevelsJsonAndProfileJsonKeepsNormals) {
  HeadlessApp h;
  const std::string profile_before = read_file(h.profile_path());
  h.app->levels.chosen = Level::abyss;
  h.app->begin_session();
  SessionGame& game = *h.app->session;
  EXPECT_EQ(game.high_score, 0);
  game.add_score(5000, 640, 300);  // a new best of this level: saved at once
  h.app->wait_for_writes();
  EXPECT_EQ(LevelStore(levels_file(h)).bests(Level::abyss).high_score, 5000);
  game.player.hp = 0;
  game.update();  // game over: the run's record
  ASSERT_TRUE(game.finished);
  h.app->wait_for_writes();
  const LevelStore stored(levels_file(h));
  EXPECT_EQ(stored.bests(Level::abyss).high_score, 5000);
  EXPECT_EQ(stored.bests(Level::abyss).story_best, 5000);
  EXPECT_EQ(stored.bests(Level::tempest).story_best, 0);
  EXPECT_EQ(read_file(h.profile_path()), profile_before);  // untouched (here: never made)
  EXPECT_EQ(profile_int(h.app->profile.data, "story_best", 0), 0);
  // Story select shows the chosen level's best story score.
  h.app->scene = Scene::story_select;
  h.app->session.reset();
  EXPECT_EQ(zero_padded(h.app->levels.bests(Level::abyss).story_best, 8), "00005000");
  EXPECT_EQ(level_line(Level::abyss), "LEVEL  <  ABYSS");
  EXPECT_EQ(level_line(Level::normal), "LEVEL     NORMAL  >");
}

TEST(LevelStore, NeverWritesABestBelowTheFilesAndReadsAnyDamageAsTheDefaults) {
  TempDir dir;
  const auto path = dir.file("levels.json");
  LevelStore mine(path);
  // Another copy of the game raised TEMPEST's best meanwhile.
  {
    LevelStore other(path);
    other.bests(Level::tempest).story_best = 900;
    other.save();
  }
  mine.bests(Level::tempest).story_best = 300;
  mine.bests(Level::abyss).high_score = 40;
  mine.save();
  LevelStore back(path);
  EXPECT_EQ(back.bests(Level::tempest).story_best, 900);
  EXPECT_EQ(back.bests(Level::abyss).high_score, 40);

  struct Case {
    const char* what;
    std::string bytes;
    Level chosen;
    std::int64_t tempest_best;
  };
  const Case cases[] = {
      {"empty", "", Level::normal, 0},
      {"not json", "{level: TEMPEST", Level::normal, 0},
      {"a list", "[\"TEMPEST\"]", Level::normal, 0},
      {"unknown level", R"({"level": "HARD"})", Level::normal, 0},
      {"level as a number", R"({"level": 2})", Level::normal, 0},
      {"a best that is text", R"({"level": "ABYSS", "TEMPEST": {"story_best": "9"}})", Level::abyss,
       0},
      {"a negative best", R"({"TEMPEST": {"story_best": -5}})", Level::normal, 0},
      {"a real best", R"({"TEMPEST": {"story_best": 12.9}})", Level::normal, 12},
      {"nested deep", std::string(100000, '[') + std::string(100000, ']'), Level::normal, 0},
  };
  for (const Case& c : cases) {
    write_file(path, c.bytes);
    LevelStore s(path);
    EXPECT_EQ(s.chosen, c.chosen) << c.what;
    EXPECT_EQ(s.bests(Level::tempest).story_best, c.tempest_best) << c.what;
  }
  // A folder where the file should be: read as the defaults, and a save changes nothing.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  LevelStore in_the_way(path);
  in_the_way.chosen = Level::abyss;
  in_the_way.save();
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace vellicor
