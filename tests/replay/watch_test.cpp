// Watching a replay: the HUD shows what is true while a recorded run plays (the score the
// record reaches, the keys that work there), and the run re-simulated for it is the one
// verifying checks, to its recorded end.
#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/replay_commands.h"
#include "replay/replay_run.h"
#include "session/hud.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

Replay stored(const std::string& name) {
  const ReplayReadResult r = read_replay_file(fs::path(STORED_REPLAYS) / (name + ".vrep"));
  EXPECT_TRUE(r.replay) << name << ": " << r.error;
  return r.replay ? *r.replay : Replay{};
}

// Every text the HUD draws.
std::string all_texts(const HudTexts& t) {
  std::string s =
      t.health + "|" + t.chain + "|" + t.end_title + "|" + t.end_bonus + "|" + t.end_prompt;
  for (const std::string& line : t.score_lines) s += "|" + line;
  for (const std::string& line : t.control_lines) s += "|" + line;
  return s;
}

TEST(WatchedReplay, ShowsTheRecordedScoreAndTheKeysThatWorkWhileWatching) {
  for (const char* name : {"gameover", "story-victory"}) {
    SCOPED_TRACE(name);
    const Replay replay = stored(name);
    Canvas screen(WIDTH, HEIGHT);
    ProfileStore profile = ProfileStore::in_memory();  // its best is 0, as on a fresh machine
    ReplayRun run(replay, watch_session_maker(screen, profile, replay));
    const std::string recorded_best = "HI-SCORE  " + zero_padded(replay.score, 8);
    const std::array<std::string, 3> keys = {REPLAY_KEY_LINES[0], REPLAY_KEY_LINES[1],
                                             REPLAY_KEY_LINES[2]};
    HudTexts t = hud_texts(run.session());
    EXPECT_EQ(t.score_lines[1], recorded_best);
    EXPECT_EQ(t.control_lines, keys);
    while (!run.done()) run.step();
    EXPECT_TRUE(run.check().matches) << run.check().detail;
    t = hud_texts(run.session());
    ASSERT_NE(run.session().state, GameState::playing);
    EXPECT_EQ(t.end_prompt, REPLAY_END_PROMPT);
    EXPECT_EQ(t.score_lines[1], recorded_best);
    EXPECT_EQ(t.control_lines, keys);
    // Nothing offers a key that does nothing while watching.
    const std::string texts = all_texts(t);
    for (const char* absent : {"Press J", "retry", "return", "SHOOT", "PARRY  K", "DASH"}) {
      EXPECT_EQ(texts.find(absent), std::string::npos) << absent << " in " << texts;
    }
    run.session().draw();  // the revised texts draw in the HUD's places
  }
}

TEST(WatchedReplay, VerifyingAndPlayingKeepTheGamesOwnTexts) {
  const Replay replay = stored("gameover");
  Canvas screen(WIDTH, HEIGHT);
  ProfileStore profile = ProfileStore::in_memory();
  ReplayRun run(replay, story_session_maker(screen, profile, replay));
  while (!run.done()) run.step();
  const HudTexts t = hud_texts(run.session());
  EXPECT_EQ(t.end_prompt, "Press J to retry");
  EXPECT_EQ(t.control_lines[0], "SHOOT  J");
}

}  // namespace
}  // namespace vellicor
