// The replays folder: names, the crash-safe write, what is kept, and folders that cannot be
// written.
#include "replay/replay_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

// 2026-12-18 17:45:02 UTC.
constexpr std::time_t WHEN = 1797615902;

// Run names are built from local time, so the zone is pinned to UTC for the expected names to hold
// on every machine. It is set again before each test, so the switch to another zone in the naming
// test cannot leak into the tests after it.
class ReplayStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
};

// The smallest run the reader accepts: one update, with one pushed input to cover it, and a start
// state that is not all zero, which decoding would refuse. Only the score varies, since that is
// what naming and pruning look at.
Replay tiny(std::int64_t score) {
  Replay r;
  r.build = "test";
  r.start = {1, 2, 3, 4};
  r.push_input(0);
  r.updates = 1;
  r.score = score;
  return r;
}

// A set, because directory iteration has no fixed order. Temporary files are included, so a
// leftover one shows up in the counts.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST_F(ReplayStore, NamesARunByItsLocalEndTimeAndItsScore) {
  EXPECT_EQ(replay_file_name(WHEN, 23703), "20261218-174502-00023703.vrep");
  EXPECT_EQ(replay_file_name(WHEN, 0), "20261218-174502-00000000.vrep");
  EXPECT_EQ(replay_file_name(WHEN, 1234567890), "20261218-174502-1234567890.vrep");
  ::setenv("TZ", "JST-9", 1);  // the local time, not UTC
  ::tzset();
  // In a POSIX zone string the sign counts west of Greenwich, so JST-9 is nine hours ahead:
  // 17:45:02 on the 18th becomes 02:45:02 on the 19th, and the date in the name moves too.
  EXPECT_EQ(replay_file_name(WHEN, 5), "20261219-024502-00000005.vrep");
}

TEST_F(ReplayStore, ReadsTheScoreOnlyFromNamesOfItsOwnForm) {
  struct Case {
    const char* name;
    std::int64_t score;  // -1: not one of ours
  };
  // The score needs at least eight digits, so the seven of 0002370 are refused while ten pass. A
  // "-2" suffix is accepted, but a bare "-" is not.
  const Case cases[] = {
      {"20261218-174502-00023703.vrep", 23703},
      {"20261218-174502-00023703-2.vrep", 23703},
      {"20261218-174502-1234567890.vrep", 1234567890},
      {"20261218-174502-0002370.vrep", -1},
      {"20261218-174502-00023703.vrep.tmp-12-0", -1},
      {"my best run.vrep", -1},
      {"20261218-174502-00023703.txt", -1},
      {"2026121x-174502-00023703.vrep", -1},
      {"20261218-174502-00023703-.vrep", -1},
      {".vrep", -1},
  };
  for (const Case& c : cases) {
    const auto score = score_in_replay_name(c.name);
    EXPECT_EQ(score.value_or(-1), c.score) << c.name;
  }
}

TEST_F(ReplayStore, WritesAReadableFileAndNeverOverwritesAnother) {
  TempDir dir;
  const fs::path replays = dir.file("replays");  // made by the first write
  const auto first = store_replay(replays, tiny(23703), WHEN);
  // The same second and score give the same base name, which forces the numbered suffix.
  const auto second = store_replay(replays, tiny(23703), WHEN);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->filename(), "20261218-174502-00023703.vrep");
  EXPECT_EQ(second->filename(), "20261218-174502-00023703-2.vrep");
  const ReplayReadResult back = read_replay_file(*second);
  ASSERT_TRUE(back.replay) << back.error;
  EXPECT_EQ(back.replay->score, 23703);
  EXPECT_EQ(names_in(replays).size(), 2u);  // no temporary file left
}

TEST_F(ReplayStore, KeepsTheNewestHundredAndTheBestScoreAndNothingElseOfOurs) {
  TempDir dir;
  // 105 runs a minute apart; the third oldest holds the record, and a later one equals it.
  for (int i = 0; i < 105; ++i) {
    // All other scores run from 100 to 204, so only runs 2 and 50 can hold the record.
    const std::int64_t score = i == 2 ? 90000 : i == 50 ? 90000 : 100 + i;
    write_file(dir.file(replay_file_name(WHEN + 60 * i, score)), "x");
  }
  write_file(dir.file("notes.txt"), "mine");
  write_file(dir.file("my best run.vrep"), "mine");
  const std::string stale = replay_file_name(WHEN, 100) + ".tmp-999999999-0";  // no such process
  write_file(dir.file(stale), "half");
  prune_replays(dir.path());
  const std::set<std::string> left = names_in(dir.path());
  // The newest hundred are runs 5 to 104; the record of run 2 and the two files with foreign names
  // make 103.
  EXPECT_EQ(left.size(), 100u + 1 + 2);
  // Run 50 has the same score but is among the newest anyway, so run 2 surviving shows that a tie
  // goes to the earlier run.
  EXPECT_TRUE(left.count(replay_file_name(WHEN + 60 * 2, 90000)));  // the record, set first
  // Run 50 is let through because its name carries 90000, not 150.
  for (int i = 5; i < 105; ++i)
    EXPECT_TRUE(left.count(replay_file_name(WHEN + 60 * i, 100 + i)) || i == 50);
  for (int i : {0, 1, 3, 4}) EXPECT_FALSE(left.count(replay_file_name(WHEN + 60 * i, 100 + i)));
  EXPECT_TRUE(left.count("notes.txt") && left.count("my best run.vrep"));
  EXPECT_FALSE(left.count(stale));
}

TEST_F(ReplayStore, APracticeRunIsNeverTheBestThatIsKept) {
  TempDir dir;
  // 105 runs a minute apart: the oldest two are practice runs scoring above every story run,
  // the third oldest holds the story's record.
  Replay practice = tiny(99999);
  practice.practice_wave = STORY_WAVES - 1;
  for (int i = 0; i < 105; ++i) {
    const std::int64_t score = i < 2 ? 99999 : i == 2 ? 90000 : 100 + i;
    // Real replays are needed here, not a placeholder byte: a practice run's name looks like a
    // story run's, and only the contents tell them apart.
    write_file(dir.file(replay_file_name(WHEN + 60 * i, score)),
               encode_replay(i < 2 ? practice : tiny(score)));
  }
  prune_replays(dir.path());
  const std::set<std::string> left = names_in(dir.path());
  // Runs 5 to 104 and the story record of run 2; both practice runs go despite their higher score.
  EXPECT_EQ(left.size(), 100u + 1);
  EXPECT_TRUE(left.count(replay_file_name(WHEN + 60 * 2, 90000)));
  for (int i : {0, 1, 3, 4}) EXPECT_FALSE(left.count(replay_file_name(WHEN + 60 * i, 99999)));
  EXPECT_EQ(replay_file_format(dir.file(replay_file_name(WHEN + 60 * 2, 90000))), 1);
  EXPECT_FALSE(replay_file_format(dir.file("none.vrep")));
}

TEST_F(ReplayStore, AFolderThatCannotBeWrittenCostsOnlyTheReplay) {
  TempDir dir;
  write_file(dir.file("replays"), "a file where the folder should be");
  EXPECT_FALSE(store_replay(dir.file("replays"), tiny(1), WHEN));
  // Here a parent in the path is a regular file, so the folder cannot be created either.
  EXPECT_FALSE(store_replay(dir.file("replays") / "deeper", tiny(1), WHEN));
  EXPECT_EQ(testing::read_file(dir.file("replays")), "a file where the folder should be");
}

}  // namespace
}  // namespace vellicor
