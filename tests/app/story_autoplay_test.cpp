// The whole story played by the autoplay pilot through the keyboard alone, and determinism:
// the same seed and inputs give the same game frame for frame, a different seed another game.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "session/hud.h"
#include "support/autoplay.h"
#include "support/headless.h"
#include "support/names.h"
#include "support/state_hash_with_best.h"

namespace vellicor::testing {
namespace {

constexpr int FRAME_CAP = 60 * 60 * 8;  // eight minutes of game time; a won story takes far less

struct PlayedStory {
  std::vector<std::uint64_t> hashes;  // one per update
  std::optional<GameState> result;    // none when the frame cap cut the run
  std::int64_t score = 0;
  int max_wave = 0;
};

// Plays one session with the pilot until it finishes (or the cap), recording each frame's hash.
// Drawing reads state and never changes it, so the determinism runs may leave it out.
PlayedStory play(HeadlessSession& s, int frame_cap = FRAME_CAP, bool draw = true) {
  Autoplay pilot;
  PlayedStory out;
  s.game->draw();
  for (int f = 0; f < frame_cap && !s.game->finished; ++f) {
    s.keyboard.keys = pilot.decide(*s.game);
    s.game->update();
    if (draw) s.game->draw();
    out.hashes.push_back(state_hash_with_best(*s.game));
    out.max_wave = std::max(out.max_wave, s.game->wave_index + 1);
  }
  out.result = s.game->result;
  out.score = s.game->score;
  return out;
}

TEST(StoryAutoplay, PilotClearsTheStoryByInputAlone) {
  HeadlessSession s(2026);
  ASSERT_EQ(s.game->banner_text, "STORY 1");
  const PlayedStory run = play(s);
  ASSERT_EQ(run.result, GameState::victory) << "reached wave " << run.max_wave;
  EXPECT_EQ(s.game->state, GameState::victory);
  EXPECT_EQ(s.game->wave_index, 10);
  EXPECT_EQ(s.game->victory_bonus, 7500);
  const HudTexts hud = hud_texts(*s.game);
  EXPECT_EQ(hud.score_lines[2], "WAVE   10/10");
  EXPECT_EQ(hud.end_title, "STAGE CLEARED");
  EXPECT_EQ(hud.end_bonus, "BONUS +7500");
  // The run's score is on record as the story best, and the file says the same.
  EXPECT_EQ(profile_int(s.profile.data, "story_best", -1), run.score);
  ProfileStore reread(s.profile_path());
  EXPECT_EQ(profile_int(reread.data, "story_best", -1), run.score);
  EXPECT_EQ(profile_int(reread.data, "high_score", -1), run.score);
}

TEST(StoryAutoplay, SameSeedAndInputsGiveTheSameGameFrameForFrame) {
  HeadlessSession a(99), b(99);
  const PlayedStory ra = play(a, 3000, false);
  const PlayedStory rb = play(b, 3000, false);
  ASSERT_EQ(ra.hashes.size(), rb.hashes.size());
  for (size_t i = 0; i < ra.hashes.size(); ++i) {
    ASSERT_EQ(ra.hashes[i], rb.hashes[i]) << "games part at frame " << i + 1;
  }
}

TEST(StoryAutoplay, DifferentSeedsGiveDifferentGames) {
  HeadlessSession a(99), b(100);
  const PlayedStory ra = play(a, 600, false);
  const PlayedStory rb = play(b, 600, false);
  EXPECT_NE(ra.hashes.back(), rb.hashes.back());
}

}  // namespace
}  // namespace vellicor::testing
