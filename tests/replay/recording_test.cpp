// Recording in the real application loop and re-simulating what it wrote: every finished run
// leaves a replay that verifies, a dropped run leaves none, a reset in place starts a new one,
// a replays folder that cannot be written costs only the replay, and a changed record is caught
// at the update where it parts from the run.
#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/replay_commands.h"
#include "replay/replay_run.h"
#include "replay/replay_store.h"
#include "replay/run_recorder.h"
#include "replays/scenarios.h"
#include "session/state_hash.h"
#include "support/autoplay.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::Autoplay;
using testing::HeadlessApp;
using testing::play_scenario;
using testing::Scenario;
using testing::TempDir;

ReplayCheck reverify(const Replay& replay) {
  Canvas screen(WIDTH, HEIGHT);
  ProfileStore profile = ProfileStore::in_memory();
  return verify_replay(replay, story_session_maker(screen, profile, replay));
}

Replay read(const fs::path& path) {
  ReplayReadResult r = read_replay_file(path);
  EXPECT_TRUE(r.replay) << path << ": " << r.error;
  return r.replay ? *r.replay : Replay{};
}

std::vector<fs::path> replays_in(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
  return out;
}

// The app from title to a session: the session's first update is the next frame.
void start_session(HeadlessApp& h) {
  h.frame({InputEvent::key_down(keys::RETURN)});
  h.frame({InputEvent::key_down(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
}

TEST(Recording, AWonStoryLeavesItsReplayAndTheReplayVerifies) {
  HeadlessApp h("", 2026);
  start_session(h);
  Autoplay pilot;
  int updates = 0;
  const Random::State start = h.rng.state();  // nothing draws between frames
  while (!h.app->session->finished && updates < 60 * 60 * 8) {
    h.keyboard.keys = pilot.decide(*h.app->session);
    h.frame();
    ++updates;
  }
  ASSERT_EQ(h.app->session->state, GameState::victory);
  h.app->wait_for_writes();
  ASSERT_TRUE(h.app->last_replay());
  EXPECT_EQ(h.app->last_replay()->parent_path(), h.dir.file("replays"));
  EXPECT_EQ(score_in_replay_name(h.app->last_replay()->filename().string()), h.app->session->score);
  const Replay r = read(*h.app->last_replay());
  EXPECT_EQ(r.start, start);
  EXPECT_EQ(r.updates, static_cast<std::uint32_t>(updates));
  EXPECT_EQ(r.result, RunResult::victory);
  EXPECT_EQ(r.score, h.app->session->score);
  EXPECT_EQ(r.final_hash, session_state_hash(*h.app->session));
  EXPECT_EQ(r.checkpoints.size(), r.updates / REPLAY_CHECKPOINT_INTERVAL);
  EXPECT_EQ(r.build, version_text());
  const ReplayCheck check = reverify(r);
  EXPECT_TRUE(check.matches) << check.detail;
  EXPECT_EQ(check.updates, r.updates);
  // The profile was saved as ever, before the replay.
  EXPECT_EQ(profile_int(ProfileStore(h.profile_path()).data, "story_best", -1), r.score);
  // Later frames of the finished session write nothing more.
  for (int i = 0; i < 30; ++i) h.frame();
  EXPECT_EQ(replays_in(h.dir.file("replays")).size(), 1u);
}

TEST(Recording, ARunOnAHarderLevelRecordsItAndReplaysOnlyThere) {
  // Right on story select, then a run the autoplayer plays for a while and then lets go of.
  HeadlessApp h("", 7);
  h.frame({InputEvent::key_down(keys::RETURN)});
  h.frame({InputEvent::key_down(keys::RIGHT)});
  h.frame({InputEvent::key_down(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  ASSERT_EQ(h.app->session->level, Level::tempest);
  Autoplay pilot;
  for (int f = 0; f < 60 * 60 * 10 && !h.app->session->finished; ++f) {
    h.keyboard.keys = f < 900 ? pilot.decide(*h.app->session) : KeySnapshot{};
    h.frame();
  }
  h.app->wait_for_writes();
  ASSERT_TRUE(h.app->last_replay());
  const Replay replay = read(*h.app->last_replay());
  EXPECT_EQ(replay.level, Level::tempest);
  Canvas screen(WIDTH, HEIGHT);
  ProfileStore profile = ProfileStore::in_memory();
  EXPECT_TRUE(reverify(replay).matches);
  // The same input on NORMAL is another run.
  EXPECT_FALSE(
      verify_replay(replay, story_session_maker(screen, profile, Level::normal, std::nullopt))
          .matches);
}

TEST(Recording, APracticeFromTheBossIsRecordedAsOneAndReplaysOnlyAsOne) {
  // Through the real loop: P on story select, the boss under the cursor, Return, the autoplayer.
  TempDir dir;
  const std::vector<fs::path> written = play_scenario(Scenario::practice_boss, 5, dir.path());
  ASSERT_EQ(written.size(), 1u);
  const std::string bytes = testing::read_file(written[0]);
  EXPECT_EQ(bytes.substr(8, 2), std::string("\x03\x00", 2));  // a practice run's format
  const Replay replay = read(written[0]);
  EXPECT_EQ(replay.level, Level::normal);
  EXPECT_EQ(replay.practice_wave, STORY_WAVES - 1);
  const ReplayCheck check = reverify(replay);
  EXPECT_TRUE(check.matches) << check.detail;
  EXPECT_EQ(check.updates, replay.updates);
  // The same input as a story run, or a practice from another wave, is another run.
  Canvas screen(WIDTH, HEIGHT);
  ProfileStore profile = ProfileStore::in_memory();
  for (const std::optional<int> start : {std::optional<int>{}, std::optional<int>{8}}) {
    EXPECT_FALSE(
        verify_replay(replay, story_session_maker(screen, profile, Level::normal, start)).matches);
  }
  // It never became a story best: the profile was not written.
  EXPECT_FALSE(fs::exists(dir.file("profile.json")));
}

TEST(Recording, ADroppedRunLeavesNothingAndTheNextRunIsRecordedFromItsStart) {
  HeadlessApp h("", 7);
  start_session(h);
  h.keyboard.keys = {testing::test_keys::SHOOT};
  for (int i = 0; i < 200; ++i) h.frame();
  EXPECT_TRUE(h.app->recorder.recording());
  h.frame({InputEvent::key_down(keys::ESCAPE)});  // back to story select, the run dropped
  EXPECT_FALSE(h.app->recorder.recording());
  EXPECT_TRUE(replays_in(h.dir.file("replays")).empty());
  h.keyboard.keys = {};
  h.frame({InputEvent::key_down(keys::RETURN)});  // a new run, idle until worn down
  const Random::State start = h.rng.state();
  // Updates alone (drawing reads state and never changes it): minutes of play in a moment.
  for (int i = 0; i < 60 * 60 * 10 && !h.app->session->finished; ++i) h.app->update({});
  h.app->wait_for_writes();
  ASSERT_TRUE(h.app->last_replay());
  const Replay r = read(*h.app->last_replay());
  EXPECT_EQ(r.start, start);
  EXPECT_EQ(r.result, RunResult::gameover);
  EXPECT_EQ(r.runs.size(), 1u);  // nothing held for the whole run: one run of input
  EXPECT_TRUE(reverify(r).matches);
}

TEST(Recording, AResetInPlaceStartsANewRecordThatVerifiesFromAFreshSession) {
  TempDir dir;
  const std::vector<fs::path> written = play_scenario(Scenario::restart, 11, dir.path());
  ASSERT_EQ(written.size(), 2u);
  const Replay first = read(written[0]);
  const Replay second = read(written[1]);
  EXPECT_EQ(first.result, RunResult::gameover);
  EXPECT_NE(first.start, second.start);
  // The second run began after the update that reset the session (shoot held, the pilot
  // shooting on from there).
  ASSERT_FALSE(second.runs.empty() || first.runs.empty());
  EXPECT_NE(second.runs.front().input & (1u << static_cast<int>(Action::shoot)), 0u);
  EXPECT_EQ(first.runs.back().input, 0);  // the first run ended with nothing held
  for (const Replay* r : {&first, &second}) {
    const ReplayCheck check = reverify(*r);
    EXPECT_TRUE(check.matches) << check.detail;
  }
}

// The bound on a run's length: the run past it is played on and leaves nothing, and the next run
// (here after a reset in place) is recorded again from its first update.
TEST(Recording, AfterARunGivenUpForLengthTheNextRunIsRecordedAgain) {
  constexpr std::uint32_t BOUND = 100;
  testing::HeadlessSession h;
  RunRecorder recorder("test", BOUND);
  // `updates` updates of the session; the last one ends the run (as a game over would).
  auto play = [&](int updates) {
    std::optional<Replay> end;
    for (int i = 1; i <= updates; ++i) {
      recorder.before_update(*h.game, h.rng);
      h.game->update();
      if (i == updates) h.game->state = GameState::gameover;
      end = recorder.after_update(*h.game);
      if (i < updates) {
        EXPECT_FALSE(end) << "update " << i;
      }
    }
    return end;
  };
  EXPECT_FALSE(play(BOUND + 50));  // given up at the bound, played to its end
  EXPECT_FALSE(recorder.recording());
  h.game->reset();
  const std::optional<Replay> next = play(BOUND - 40);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->updates, BOUND - 40);
  EXPECT_EQ(next->result, RunResult::gameover);
}

TEST(Recording, AReplaysFolderThatCannotBeWrittenCostsOnlyTheReplay) {
  HeadlessApp h("", 7);
  testing::write_file(h.dir.file("replays"), "a file where the folder should be");
  start_session(h);
  for (int i = 0; i < 60 * 60 * 10 && !h.app->session->finished; ++i) h.app->update({});
  ASSERT_TRUE(h.app->session->finished);
  h.app->wait_for_writes();
  EXPECT_FALSE(h.app->last_replay());
  EXPECT_EQ(h.app->session->result, GameState::gameover);
  const ProfileStore saved(h.profile_path());
  EXPECT_EQ(profile_int(saved.data, "story_best", -1), h.app->session->score);
  // The game goes on: a shoot press starts the next session.
  h.frame({InputEvent::key_down(testing::test_keys::SHOOT)});
  EXPECT_TRUE(h.app->session && !h.app->session->finished);
}

TEST(Recording, AChangedRecordIsCaughtWhereItPartsFromTheRun) {
  TempDir dir;
  const std::vector<fs::path> written = play_scenario(Scenario::victory, 5, dir.path());
  ASSERT_EQ(written.size(), 1u);
  const Replay good = read(written[0]);
  ASSERT_TRUE(reverify(good).matches);

  // One more update of the first input: everything after it comes a frame late.
  Replay late = good;
  late.runs[0].length += 1;
  late.runs.back().length -= 1;
  const ReplayCheck l = reverify(late);
  EXPECT_FALSE(l.matches);
  ASSERT_TRUE(l.differs_by);
  EXPECT_LE(*l.differs_by, good.runs[0].length + REPLAY_CHECKPOINT_INTERVAL);

  // A checkpoint in the middle that does not match: found at that checkpoint, the one before it
  // still matching.
  Replay wrong = good;
  const std::size_t k = wrong.checkpoints.size() / 2;
  wrong.checkpoints[k] ^= 1;
  const ReplayCheck w = reverify(wrong);
  EXPECT_FALSE(w.matches);
  EXPECT_EQ(w.differs_by, (k + 1) * REPLAY_CHECKPOINT_INTERVAL);
  EXPECT_EQ(w.matched_at, k * REPLAY_CHECKPOINT_INTERVAL);
  EXPECT_EQ(w.detail, "the state differs by update " + std::to_string((k + 1) * 60) +
                          " (it matched at update " + std::to_string(k * 60) + ")");

  // A final state that differs when every checkpoint matched: found at the last update, with the
  // last checkpoint that matched, so the search starts in the right second.
  Replay end_hash = good;
  end_hash.final_hash ^= 1;
  const ReplayCheck e = reverify(end_hash);
  const std::uint32_t last_checkpoint =
      good.updates / REPLAY_CHECKPOINT_INTERVAL * REPLAY_CHECKPOINT_INTERVAL;
  EXPECT_EQ(e.differs_by, good.updates);
  EXPECT_EQ(e.matched_at, last_checkpoint);
  EXPECT_EQ(e.detail, "the final state differs at update " + std::to_string(good.updates) +
                          " (it matched at update " + std::to_string(last_checkpoint) + ")");
  Replay end_score = good;
  end_score.score += 1;
  EXPECT_EQ(reverify(end_score).detail,
            "the end differs at update " + std::to_string(good.updates) +
                " (it matched at update " + std::to_string(last_checkpoint) + ")");

  // A recorded press that the held bits cannot give.
  Replay pressed = good;
  pressed.runs[0].input |= 0x8000;
  const ReplayCheck p = reverify(pressed);
  EXPECT_EQ(p.differs_by, 1u);
  EXPECT_EQ(p.detail, "the presses differ at update 1");

  // The record says the run goes on after the story was won.
  Replay longer = good;
  longer.updates += 10;
  longer.runs.back().length += 10;
  const ReplayCheck g = reverify(longer);
  EXPECT_FALSE(g.matches);
  EXPECT_EQ(g.updates, good.updates);
  EXPECT_EQ(g.detail, "the run ended at update " + std::to_string(good.updates) +
                          ", the record at " + std::to_string(longer.updates));

  // Another seed: the run is another one from the first update that draws.
  Replay other = good;
  other.start[0] ^= 1;
  EXPECT_FALSE(reverify(other).matches);
}

}  // namespace
}  // namespace vellicor
