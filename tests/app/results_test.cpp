// Without the quick retry a finished run shows the results panel and waits before a fresh press
// acts; with it (the default) the run retries on a held shoot as designed. The run's counts the
// panel shows, and the floating texts a harder level spreads apart.
#include "app/screens/results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/vellicor_app.h"
#include "enemies/combat_game.h"
#include "support/headless.h"

namespace vellicor {
namespace {

using testing::HeadlessApp;
using namespace testing::test_keys;

int count_in_rect(const Canvas& c, IRect r, Rgb color) {
  int n = 0;
  for (int y = r.y; y < r.bottom(); ++y) {
    for (int x = r.x; x < r.right(); ++x) n += c.get(x, y) == Rgba(color) ? 1 : 0;
  }
  return n;
}

// The app in a session that has just ended in a game over, shoot held as it ended.
void end_in_game_over(HeadlessApp& h, bool quick_retry) {
  h.app->quick_retry = quick_retry;
  h.frame({InputEvent::key_down(keys::RETURN)});
  h.frame({InputEvent::key_down(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  h.app->session->player.hp = 0;
  h.keyboard.keys = KeySnapshot({SHOOT});
  h.frame();
  ASSERT_TRUE(h.app->session->finished);
}

TEST(Results, WithoutTheQuickRetryARunWaitsASecondThenAFreshPressRetries) {
  HeadlessApp h;
  end_in_game_over(h, false);
  SessionGame* ended = h.app->session.get();
  // Shoot held on: no reset in place.
  for (int f = 0; f < 5; ++f) h.frame();
  EXPECT_EQ(ended->state, GameState::gameover);
  EXPECT_TRUE(ended->finished);
  // Presses inside the wait do nothing; the panel's prompt is dim until it ends.
  while (h.app->finished_frames < RESULTS_WAIT - 1) {
    h.frame({InputEvent::key_down(SHOOT)});
    ASSERT_EQ(h.app->session.get(), ended);
  }
  EXPECT_GT(
      count_in_rect(h.screen, {RESULTS_PANEL.x, RESULTS_PANEL.bottom() - 60, RESULTS_PANEL.w, 50},
                    {84, 98, 124}),
      0);
  h.frame();  // the wait is over
  EXPECT_GT(
      count_in_rect(h.screen, {RESULTS_PANEL.x, RESULTS_PANEL.bottom() - 60, RESULTS_PANEL.w, 50},
                    {170, 190, 215}),
      0);
  h.frame({InputEvent::key_down(SHOOT)});
  ASSERT_TRUE(h.app->session);
  // A new run (the new session may reuse the old one's memory, so its state says it).
  EXPECT_FALSE(h.app->session->finished);
  EXPECT_EQ(h.app->session->state, GameState::playing);
  EXPECT_EQ(h.app->session->updates_played, 0);
}

TEST(Results, TheQuickRetryIsTheDefaultAndResetsInPlaceWithNoPanel) {
  HeadlessApp h;
  EXPECT_TRUE(h.app->quick_retry);
  end_in_game_over(h, true);
  SessionGame* ended = h.app->session.get();
  h.frame();  // shoot still held: the same session, reset in place
  EXPECT_EQ(h.app->session.get(), ended);
  EXPECT_EQ(ended->state, GameState::playing);
  EXPECT_EQ(count_in_rect(h.screen, RESULTS_PANEL, {130, 220, 255}), 0) << "no panel";
}

TEST(Results, ThePanelShowsTheRunsCountsAndANewBestOfItsLevel) {
  HeadlessApp h;
  h.app->profile.data["story_best"] = 1000;
  end_in_game_over(h, false);
  SessionGame& game = *h.app->session;
  EXPECT_EQ(game.best_before, 1000);
  struct Case {
    std::int64_t score;
    const char* best;
  };
  for (const Case& c :
       {Case{900, "00001000"}, Case{1000, "00001000"}, Case{1001, "00001001  NEW BEST"}}) {
    game.score = c.score;
    game.wave_index = 2;
    game.updates_played = 83 * 60 + 59;
    game.parries = 12;
    game.graze = 40;
    game.longest_chain = 5;
    const std::vector<ResultsLine> lines = results_lines(game);
    std::vector<std::string> values;
    for (const ResultsLine& l : lines) values.push_back(l.label + " " + l.value);
    EXPECT_EQ(values, (std::vector<std::string>{
                          "SCORE " + std::string(8 - std::to_string(c.score).size(), '0') +
                              std::to_string(c.score),
                          std::string("LEVEL BEST ") + c.best, "WAVE 03/10", "TIME 01:23",
                          "PARRIES 12", "GRAZES 40", "LONGEST CHAIN 5"}));
  }
  // Drawn: the labels in their colour, NEW BEST in its own.
  h.frame();
  EXPECT_GT(count_in_rect(h.screen, RESULTS_PANEL, {130, 220, 255}), 0);
  EXPECT_GT(count_in_rect(h.screen, RESULTS_PANEL, {255, 214, 110}), 0);
  EXPECT_EQ(play_time_text(59), "00:00");
  EXPECT_EQ(play_time_text(60 * 60 * 75), "75:00");
}

TEST(Results, ParriesAndTheLongestChainAreCountedAsTheyHappen) {
  testing::Headless h;
  testing::CombatGame game(h);
  auto shooter = std::make_shared<testing::Dummy>(640, 200, 20, 1000);
  game.enemies = {shooter};
  for (int i = 0; i < 3; ++i) {
    game.enemy_projectiles.push_back(Projectile(game.player.x, game.player.y - 10, 0, 4, 8, 1,
                                                Team::enemy, {255, 255, 255}, shooter));
  }
  game.player.parry_timer = 5;
  game.handle_collisions();
  EXPECT_EQ(game.parries, 3);
  EXPECT_EQ(game.longest_chain, 3);
  game.parry_chain = 0;  // a strike breaks the chain; the longest stays
  game.enemy_projectiles.push_back(Projectile(game.player.x, game.player.y - 10, 0, 4, 8, 1,
                                              Team::enemy, {255, 255, 255}, shooter));
  game.handle_collisions();
  EXPECT_EQ(game.parries, 4);
  EXPECT_EQ(game.longest_chain, 3);
  game.reset();
  EXPECT_EQ(game.parries, 0);
  EXPECT_EQ(game.longest_chain, 0);
}

TEST(Results, AHarderLevelLiftsAFloatingTextOffTheOneItWouldCoverNormalLetsThemOverlap) {
  for (const Level level : {Level::normal, Level::tempest}) {
    SCOPED_TRACE(level_name(level));
    testing::Headless h;
    testing::CombatGame game(h);
    game.level = level;
    game.reset();
    for (int i = 0; i < 3; ++i) game.add_score(10, 640, 300, "PARRY");
    ASSERT_EQ(game.texts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(game.texts[i].x, 640);
      EXPECT_EQ(game.texts[i].y, level == Level::normal ? 300 : 300 - 18 * i);
    }
    // One far enough to the side stays where it was given.
    game.add_score(10, 740, 300, "PARRY");
    EXPECT_EQ(game.texts.back().y, 300);
  }
}

}  // namespace
}  // namespace vellicor
