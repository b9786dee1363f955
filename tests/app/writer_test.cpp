// The game's file work on its writer thread: the frames go on while a save (of the profile, of
// levels.json or of the settings) or a replay waits for the disk, the writes land afterwards in
// order with every rule of a save, and the exit waits for them unless told twice to quit.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/level_store.h"
#include "app/profile_store.h"
#include "app/settings.h"
#include "app/vellicor_app.h"
#include "replay/replay_file.h"
#include "replay/replay_store.h"
#include "support/autoplay.h"
#include "support/gate.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessApp;
using testing::TempDir;

using testing::Gate;

std::shared_ptr<Gate> hold_writer(FileWriter& writer) {
  auto gate = std::make_shared<Gate>();
  writer.post([gate] { gate->wait(); });
  return gate;
}

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
  return out;
}

TEST(Writer, ARecordRunWaitsForNoDiskAndItsSavesAndReplayLandAfterIt) {
  HeadlessApp h("", 2026);
  h.frame({InputEvent::key_down(keys::RETURN)});
  h.frame({InputEvent::key_down(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  const std::shared_ptr<Gate> gate = hold_writer(h.app->writer);
  testing::Autoplay pilot;
  for (int i = 0; i < 60 * 60 * 8 && !h.app->session->finished; ++i) {
    h.keyboard.keys = pilot.decide(*h.app->session);
    h.app->update({});
  }
  ASSERT_TRUE(h.app->session->finished);
  const std::int64_t score = h.app->session->score;
  ASSERT_GT(score, 0);
  // Every award past the best and the run's end were saved, and the replay kept, with the disk
  // still holding the first write back: the frames never waited for it. The saves waiting
  // became one, with the newest record, and so did practice.json's as the run reached each
  // wave: the held job, those two saves, the replay.
  EXPECT_FALSE(fs::exists(h.profile_path()));
  EXPECT_FALSE(fs::exists(h.dir.file("practice.json")));
  EXPECT_TRUE(files_in(h.dir.file("replays")).empty());
  EXPECT_EQ(h.app->writer.pending(), 4u);
  EXPECT_FALSE(h.app->last_replay());

  gate->open();
  h.app->wait_for_writes();
  // The last save is the run's record, whole, in the designed form.
  const std::string text = testing::read_file(h.profile_path());
  ProfileRecord expected = default_profile();
  expected["high_score"] = score;
  expected["story_best"] = score;
  EXPECT_EQ(text, profile_text(expected));
  // Every wave was reached: practice may begin at any of them now.
  EXPECT_EQ(PracticeStore(h.dir.file("practice.json")).level(Level::normal).reached, STORY_WAVES);
  const std::optional<fs::path> replay = h.app->last_replay();
  ASSERT_TRUE(replay);
  EXPECT_EQ(files_in(h.dir.file("replays")), std::vector<fs::path>{*replay});
  const ReplayReadResult r = read_replay_file(*replay);
  ASSERT_TRUE(r.replay) << r.error;
  EXPECT_EQ(r.replay->score, score);
  EXPECT_EQ(r.replay->result, RunResult::victory);
}

TEST(Writer, TheExitWaitsForWhatIsPendingUnlessASecondCloseRequestComes) {
  for (const bool second_close : {false, true}) {
    SCOPED_TRACE(second_close ? "closed twice" : "closed once");
    HeadlessApp h;
    const std::shared_ptr<Gate> gate = hold_writer(h.app->writer);
    h.app->profile.data["high_score"] = 77;
    ASSERT_TRUE(h.app->profile.save());
    int looks = 0;
    const bool finished = h.app->finish_writes([&] {
      ++looks;
      if (second_close) return std::vector<InputEvent>{InputEvent::quit()};
      gate->open();  // the disk answers while the exit waits
      return std::vector<InputEvent>{};
    });
    EXPECT_EQ(finished, !second_close);
    EXPECT_EQ(h.app->writes_abandoned(), second_close);
    EXPECT_GE(looks, 1);  // it looked at the events while waiting
    if (second_close) {
      EXPECT_EQ(looks, 1);  // and left at the first close request
      EXPECT_FALSE(fs::exists(h.profile_path()));
      gate->open();
      h.app->wait_for_writes();  // the thread goes on; the test's folder outlives it
    }
    EXPECT_EQ(profile_int(ProfileStore(h.profile_path()).data, "high_score", -1), 77);
  }
}

TEST(Writer, AFailedSaveOnTheWritersThreadIsReportedOnceAsBefore) {
  TempDir dir;
  FileWriter writer;
  // A folder that does not exist and is not the store's to make: every save fails.
  ProfileStore store(dir.file("gone/profile.json"), &writer);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(store.save());  // handed over: the frame cannot know yet
  EXPECT_TRUE(store.save(Durability::Synced));
  store.wait_for_saves();
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string line = "vellicor: cannot save " + dir.file("gone/profile.json").string() +
                           " (No such file or directory)\n";
  EXPECT_EQ(said, line);
  EXPECT_FALSE(fs::exists(dir.file("gone")));
}

TEST(Writer, ABestRaisedOnDiskMeanwhileIsKeptAndReachesTheRecord) {
  TempDir dir;
  FileWriter writer;
  ProfileStore store(dir.file("profile.json"), &writer);
  // Another copy of the game saves higher bests after this one loaded.
  testing::write_file(dir.file("profile.json"), R"({"high_score": 900, "story_best": 800})");
  store.data["high_score"] = 500;
  store.data["story_best"] = 850;
  ASSERT_TRUE(store.save());
  EXPECT_EQ(profile_int(store.data, "high_score", -1), 500);  // not before the writer got there
  store.wait_for_saves();
  EXPECT_EQ(profile_int(store.data, "high_score", -1), 900);
  EXPECT_EQ(profile_int(store.data, "story_best", -1), 850);
  const ProfileStore reread(dir.file("profile.json"));
  EXPECT_EQ(profile_int(reread.data, "high_score", -1), 900);
  EXPECT_EQ(profile_int(reread.data, "story_best", -1), 850);
}

TEST(Writer, TheLevelsAndTheSettingsWaitForNoDiskAndLandWithTheNewestChoices) {
  HeadlessApp h;
  const std::shared_ptr<Gate> gate = hold_writer(h.app->writer);
  h.frame({InputEvent::key_down(keys::RETURN)});  // title -> story select
  h.frame({InputEvent::key_down(keys::RIGHT)});   // TEMPEST chosen, and saved
  h.frame({InputEvent::key_down(keys::RIGHT)});   // ABYSS
  ASSERT_EQ(h.app->levels.chosen, Level::abyss);
  h.app->settings.settings.quick_retry = false;  // as the options screen turns it, and saves
  ASSERT_TRUE(h.app->settings.save());
  h.frame({InputEvent::key_down(keys::RETURN)});  // an ABYSS run
  ASSERT_TRUE(h.app->session);
  SessionGame& game = *h.app->session;
  game.add_score(5000, 640, 300);  // a new best of the level: a save
  game.player.hp = 0;
  game.update();  // game over: the run's synced save
  ASSERT_TRUE(game.finished);
  // Nothing reached the disk while it held the first write back; the waiting saves of each file
  // became one: the held job, levels.json, settings.json.
  EXPECT_FALSE(fs::exists(h.dir.file("levels.json")));
  EXPECT_FALSE(fs::exists(h.dir.file("settings.json")));
  EXPECT_EQ(h.app->writer.pending(), 3u);

  gate->open();
  h.app->wait_for_writes();
  const LevelStore levels(h.dir.file("levels.json"));
  EXPECT_EQ(levels.chosen, Level::abyss);
  EXPECT_EQ(levels.bests(Level::abyss).high_score, 5000);
  EXPECT_EQ(levels.bests(Level::abyss).story_best, 5000);
  const Settings settings = settings_from_bytes(testing::read_file(h.dir.file("settings.json")));
  EXPECT_FALSE(settings.quick_retry);
  EXPECT_TRUE(settings.focus_marker);
  EXPECT_FALSE(fs::exists(h.profile_path()));  // a harder level's run leaves the profile alone
}

TEST(Writer, ALevelBestRaisedOnDiskMeanwhileIsKeptAndReachesTheStore) {
  TempDir dir;
  FileWriter writer;
  const fs::path path = dir.file("levels.json");
  LevelStore store(path, &writer);
  // Another copy of the game saves higher bests after this one loaded.
  testing::write_file(path,
                      R"({"level": "NORMAL", "TEMPEST": {"high_score": 950, "story_best": 900}})");
  store.chosen = Level::tempest;
  store.bests(Level::tempest).high_score = 300;
  store.bests(Level::tempest).story_best = 300;
  store.bests(Level::abyss).high_score = 40;
  store.save();
  EXPECT_EQ(store.bests(Level::tempest).story_best, 300);  // not before the writer got there
  writer.flush();
  store.catch_up();
  EXPECT_EQ(store.bests(Level::tempest).high_score, 950);
  EXPECT_EQ(store.bests(Level::tempest).story_best, 900);
  EXPECT_EQ(store.bests(Level::abyss).high_score, 40);
  const LevelStore reread(path);
  EXPECT_EQ(reread.chosen, Level::tempest);
  EXPECT_EQ(reread.bests(Level::tempest).high_score, 950);
  EXPECT_EQ(reread.bests(Level::tempest).story_best, 900);
  EXPECT_EQ(reread.bests(Level::abyss).high_score, 40);
}

}  // namespace
}  // namespace vellicor
