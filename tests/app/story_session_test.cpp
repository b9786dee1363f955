// The story session: construction through the story hooks, the ten waves, remapping onto the
// playfield, the background, and the profile writes at the end of a run.
#include "app/story_session.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <typeindex>
#include <vector>

#include "enemies/boss.h"
#include "enemies/roster.h"
#include "support/headless.h"

namespace vellicor {
namespace {

using vellicor::testing::Headless;
using vellicor::testing::read_file;
using vellicor::testing::write_file;

// Counts the writes of one file as the file system reports them: a close after writing (a
// rewrite in place) or a rename onto its name (a write through a temporary file). Each save is
// one of the two, whichever way the store writes.
class WriteWatch {
 public:
  explicit WriteWatch(const std::filesystem::path& file) : name_(file.filename().string()) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 &&
        inotify_add_watch(fd_, file.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~WriteWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // Writes seen since the watch began.
  int count() {
    alignas(inotify_event) char buf[8192];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        if (ev->len > 0 && name_ == ev->name) ++count_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
    return count_;
  }

 private:
  std::string name_;
  int fd_ = -1;
  int count_ = 0;
};

class StorySession : public ::testing::Test {
 protected:
  // A profile file with this text (none when empty), the store loaded from it, the session.
  void start(const std::string& profile_text = "") {
    if (!profile_text.empty()) write_file(h.profile_path(), profile_text);
    profile = std::make_unique<ProfileStore>(h.profile_path());
    watch = std::make_unique<WriteWatch>(h.profile_path());
    ASSERT_TRUE(watch->ok()) << std::strerror(errno);
    game = std::make_unique<SessionGame>(h.screen, h.input, h.rng, *profile);
  }
  void end_in_gameover() {
    game->player.hp = 0;
    game->update();
  }
  // The last wave cleared and its delay run out: the next update declares victory.
  void end_in_victory() {
    game->wave_index = static_cast<int>(game->waves.size()) - 1;
    game->clear_bonus = 2500;
    game->enemies.clear();
    game->lasers.clear();
    game->wave_delay = 0;
    game->update();
  }
  nlohmann::json file_json() { return nlohmann::json::parse(read_file(h.profile_path())); }

  Headless h;
  std::unique_ptr<ProfileStore> profile;
  std::unique_ptr<WriteWatch> watch;
  std::unique_ptr<SessionGame> game;
};

// x and the anchor or orbit centre, whichever the type has.
std::vector<double> horizontal_fields(const Enemy& e) {
  std::vector<double> v{e.x};
  if (auto* d = dynamic_cast<const SnowDrifter*>(&e)) v.push_back(d->ax);
  if (auto* d = dynamic_cast<const ShieldNode*>(&e)) v.push_back(d->center_x);
  if (auto* d = dynamic_cast<const ArcCaster*>(&e)) v.push_back(d->ax);
  if (auto* d = dynamic_cast<const PetalWeaver*>(&e)) v.push_back(d->ax);
  if (auto* d = dynamic_cast<const LanceArray*>(&e)) v.push_back(d->ax);
  if (auto* d = dynamic_cast<const BlueNova*>(&e)) v.push_back(d->ax);
  return v;
}

TEST_F(StorySession, ConstructionEndsInTheStoryResetState) {
  start(R"({"high_score": 4321, "controls": {"shoot": ["space"]}})");
  // The construction-time hook calls reached the story versions.
  EXPECT_EQ(game->high_score, 4321);
  EXPECT_EQ(game->banner_text, "STORY 1");
  EXPECT_EQ(game->banner_sub, "Trial version");
  EXPECT_EQ(game->banner_timer, 120);
  EXPECT_EQ(game->waves.size(), 10u);
  EXPECT_EQ(game->controls, controls_from_names(profile->bindings_to_keycodes()));
  EXPECT_EQ(game->control_label(Action::shoot), "SPACE");
  EXPECT_FALSE(game->finished);
  EXPECT_FALSE(game->result.has_value());
  EXPECT_EQ(game->state, GameState::playing);
  EXPECT_EQ(watch->count(), 0);  // constructing writes nothing
}

TEST_F(StorySession, TenWavesInOrderOnlyTheLastSetsTheBoss) {
  start();
  struct Row {
    std::type_index type;
    double y;
  };
  const std::vector<Row> expected = {{typeid(BlueNova), 120},    {typeid(SnowDrifter), 180},
                                     {typeid(ShieldNode), 180},  {typeid(ArcCaster), 170},
                                     {typeid(BlueNova), 150},    {typeid(PetalWeaver), 150},
                                     {typeid(SnowDrifter), 150}, {typeid(LanceArray), 150},
                                     {typeid(ArcCaster), 160},   {typeid(BlueSovereign), 120}};
  size_t seen = 0;
  for (int frame = 0; frame < 2000 && game->state == GameState::playing; ++frame) {
    game->player.hp = game->player.hp_max;  // the run must not end in a game over
    const int before = game->wave_index;
    game->update();
    if (game->wave_index == before || game->state != GameState::playing) continue;
    ASSERT_LT(seen, expected.size());
    ASSERT_EQ(game->wave_index, static_cast<int>(seen));
    ASSERT_EQ(game->enemies.size(), 1u) << "wave " << seen + 1;
    const Enemy& enemy = *game->enemies[0];
    EXPECT_EQ(std::type_index(typeid(enemy)), expected[seen].type) << "wave " << seen + 1;
    EXPECT_EQ(enemy.y, expected[seen].y) << "wave " << seen + 1;
    for (double x : horizontal_fields(enemy)) EXPECT_EQ(x, 640.0) << "wave " << seen + 1;
    if (seen == 9) {
      EXPECT_EQ(game->current_boss, game->enemies[0]);
    } else {
      EXPECT_EQ(game->current_boss, nullptr) << "wave " << seen + 1;
    }
    game->enemies[0]->alive = false;  // cleared: the next wave follows after its delay
    ++seen;
  }
  EXPECT_EQ(seen, 10u);
  EXPECT_EQ(game->state, GameState::victory);
  EXPECT_EQ(game->wave_index, 10);
  EXPECT_EQ(game->victory_bonus, 7500);
}

TEST(Remap, WindowWidthOntoPlayfieldWidth) {
  Random rng(7);
  struct Case {
    std::shared_ptr<Enemy> enemy;
    double x;  // expected for every horizontal field
  };
  const Case cases[] = {
      {std::make_shared<SnowDrifter>(0, 33, rng), 380.0},
      {std::make_shared<ArcCaster>(1280, 44), 900.0},
      {std::make_shared<ShieldNode>(320, 55, 0.0), 510.0},
      {std::make_shared<PetalWeaver>(640, 66, 0.0), 640.0},
      {std::make_shared<LanceArray>(960, 77), 770.0},
      {std::make_shared<BlueNova>(64, 88, rng), 406.0},
      {std::make_shared<BlueSovereign>(1920, 99), 1160.0},  // beyond the window: no clamping
  };
  for (const Case& c : cases) {
    const double y = c.enemy->y;
    SessionGame::remap_enemy_to_playfield(*c.enemy);
    for (double x : horizontal_fields(*c.enemy)) EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_EQ(c.enemy->y, y);
  }
  // The orbit centre's vertical part stays.
  ShieldNode node(100, 200, 0.0);
  SessionGame::remap_enemy_to_playfield(node);
  EXPECT_EQ(node.center_y, 200);
}

TEST_F(StorySession, SetEnemiesPicksTheFirstBossAndDropsEmptyEntries) {
  start();
  auto first = std::make_shared<BlueSovereign>(640, 120);
  auto second = std::make_shared<BlueSovereign>(0, 120);
  game->set_enemies({std::make_shared<ArcCaster>(640, 160), nullptr, first, second});
  ASSERT_EQ(game->enemies.size(), 3u);
  EXPECT_EQ(game->current_boss, first);
  EXPECT_EQ(second->x, 380.0);  // every one remapped

  game->set_enemies({std::make_shared<ArcCaster>(640, 160)});
  EXPECT_EQ(game->current_boss, nullptr);

  // Ids outside the story leave the session as it is.
  game->story_wave(10);
  game->story_wave(-1);
  EXPECT_EQ(game->enemies.size(), 1u);
}

TEST_F(StorySession, FirstEndFrameWritesOnceAndLaterFramesNever) {
  start();
  for (int i = 0; i < 5; ++i) game->update();
  game->score = 1234;
  EXPECT_EQ(watch->count(), 0);
  end_in_gameover();
  EXPECT_TRUE(game->finished);
  EXPECT_EQ(game->result, GameState::gameover);
  EXPECT_EQ(watch->count(), 1);
  EXPECT_EQ(file_json()["high_score"], 1234);
  EXPECT_EQ(file_json()["story_best"], 1234);
  for (int i = 0; i < 30; ++i) game->update();  // shoot not held: the game over stands
  EXPECT_EQ(watch->count(), 1);
  EXPECT_EQ(game->result, GameState::gameover);
}

TEST_F(StorySession, RecordVictoryWritesTwiceInItsFrame) {
  start(R"({"high_score": 500, "story_best": 400})");
  game->score = 1000;
  end_in_victory();
  EXPECT_EQ(game->state, GameState::victory);
  EXPECT_EQ(game->result, GameState::victory);
  // Once when the bonus lifts the score past the high score, once for the end of the run.
  EXPECT_EQ(watch->count(), 2);
  EXPECT_EQ(game->high_score, 8500);
  EXPECT_EQ(profile->data["high_score"], 8500);
  EXPECT_EQ(profile->data["story_best"], 8500);
  EXPECT_EQ(file_json()["story_best"], 8500);
  game->update();
  EXPECT_EQ(watch->count(), 2);
}

TEST_F(StorySession, ScoreThatOnlyEqualsTheBestWritesNothing) {
  // An award of 90 at combo 2 gives 104; the victory gives 5000 + 2500.
  start(R"({"high_score": 104})");
  game->combo = 2;
  game->combo_timer = 100;
  game->add_score(90, 640, 400);
  ASSERT_EQ(game->score, 104);
  EXPECT_EQ(watch->count(), 0);
  EXPECT_EQ(read_file(h.profile_path()), R"({"high_score": 104})");

  game->high_score = 104 + 7500;
  end_in_victory();
  ASSERT_EQ(game->score, game->high_score);
  EXPECT_EQ(watch->count(), 1) << "only the end of the run writes";
}

TEST_F(StorySession, RunBelowBothStoredValuesStillWritesOnce) {
  start(R"({"high_score": 900000, "story_best": 800000})");
  game->score = 100;
  end_in_victory();  // 7600 in all: below both
  EXPECT_EQ(watch->count(), 1);
  EXPECT_EQ(file_json()["high_score"], 900000);
  EXPECT_EQ(file_json()["story_best"], 800000);
}

TEST_F(StorySession, FractionalHighScoreIsCutTowardZero) {
  start(R"({"high_score": 1500.75, "story_best": 99.5})");
  EXPECT_EQ(game->high_score, 1500);
  game->score = 10;
  end_in_gameover();
  EXPECT_TRUE(profile->data["high_score"].is_number_integer());
  EXPECT_EQ(profile->data["high_score"], 1500);
  EXPECT_TRUE(profile->data["story_best"].is_number_integer());
  EXPECT_EQ(profile->data["story_best"], 99);
  EXPECT_NE(read_file(h.profile_path()).find("\"high_score\": 1500,"), std::string::npos);
}

TEST_F(StorySession, ScoresThatAreNotNumbersCountAsZero) {
  start(R"({"high_score": "lots", "story_best": [1]})");
  EXPECT_EQ(game->high_score, 0);
  game->score = 77;
  end_in_gameover();
  EXPECT_EQ(file_json()["high_score"], 77);
  EXPECT_EQ(file_json()["story_best"], 77);
}

TEST_F(StorySession, GameOverWithShootHeldResetsTheSameSession) {
  start();
  const SessionGame* before = game.get();
  game->score = 3000;
  end_in_gameover();
  ASSERT_EQ(watch->count(), 1);
  game->high_score = 3000;
  h.keyboard.keys.press(keys::letter('j'));
  game->update();
  EXPECT_EQ(game.get(), before);
  EXPECT_EQ(game->state, GameState::playing);
  EXPECT_FALSE(game->finished);
  EXPECT_FALSE(game->result.has_value());
  EXPECT_EQ(game->banner_text, "STORY 1");
  EXPECT_EQ(game->banner_timer, 120);
  EXPECT_EQ(game->score, 0);
  EXPECT_EQ(game->high_score, 3000);  // not reloaded
  EXPECT_EQ(game->wave_index, -1);
  EXPECT_EQ(game->player.hp, 12);
  EXPECT_EQ(watch->count(), 1);  // the reset writes nothing
  // The first wave after the core's wave delay.
  for (int i = 0; i < 45; ++i) game->update();
  EXPECT_EQ(game->wave_index, -1);
  game->update();
  EXPECT_EQ(game->wave_index, 0);
  EXPECT_EQ(game->banner_text, "01/10");
}

// Grazes raise the score but not the session's high score; a restart in place keeps that stale
// high score, so the next run's first award passes it long before the stored best.
TEST_F(StorySession, ARestartInPlaceNeverLowersTheStoredBests) {
  start();
  game->score = 750;  // graze-only: no award lifted high_score
  end_in_gameover();
  ASSERT_EQ(file_json()["high_score"], 750);
  ASSERT_EQ(game->high_score, 0);
  h.keyboard.keys = KeySnapshot{keys::letter('j')};
  game->update();
  ASSERT_EQ(game->state, GameState::playing);
  h.keyboard.keys = KeySnapshot{};

  game->add_score(80, 640, 300, "PARRY");  // 80 > the stale high score 0: a save
  EXPECT_EQ(watch->count(), 2);
  EXPECT_EQ(file_json()["high_score"], 750);
  EXPECT_EQ(file_json()["story_best"], 750);
  EXPECT_EQ(profile->data["high_score"], 750);
  end_in_gameover();
  EXPECT_EQ(file_json()["high_score"], 750);
  EXPECT_EQ(file_json()["story_best"], 750);
}

// Two copies of the game on one profile: each read it at its start; the one that ends later
// with less must not overwrite the other's record.
TEST_F(StorySession, TwoCopiesOnOneProfileKeepTheHigherBests) {
  start();
  ProfileStore other_profile(h.profile_path());
  Headless other_platform;
  SessionGame other(other_platform.screen, other_platform.input, other_platform.rng, other_profile);

  game->score = 20545;
  end_in_gameover();
  ASSERT_EQ(file_json()["high_score"], 20545);

  other.add_score(700, 640, 300, "");  // passes its own high score 0: a save
  EXPECT_EQ(file_json()["high_score"], 20545);
  other.score = 765;
  other.player.hp = 0;
  other.update();
  ASSERT_TRUE(other.finished);
  EXPECT_EQ(file_json()["high_score"], 20545);
  EXPECT_EQ(file_json()["story_best"], 20545);
  EXPECT_EQ(other_profile.data["story_best"], 20545);
  EXPECT_EQ(watch->count(), 3);
}

TEST_F(StorySession, DroppingASessionWritesNothing) {
  start();
  for (int i = 0; i < 60; ++i) game->update();
  game->score = 5000;  // would be a record
  game.reset();
  EXPECT_EQ(watch->count(), 0);
  EXPECT_FALSE(std::filesystem::exists(h.profile_path()));
  EXPECT_EQ(profile->data["story_best"], 0);
}

TEST_F(StorySession, BackgroundLayersAndItsCacheMatchAFreshDraw) {
  start();
  const auto over = testing::layered;
  const Rgba veil{8, 12, 24, 96};
  const Rgba shade{6, 10, 20, 54};
  game->draw_background({0, 0});
  const Canvas first = h.screen;
  EXPECT_EQ(first.get(100, 400), over({10, 14, 24}, {veil}));           // side area
  EXPECT_EQ(first.get(640, 10), over({8, 12, 26}, {veil}));             // band above
  EXPECT_EQ(first.get(630, 324), over({8, 12, 26}, {veil, shade}));     // bare playfield
  EXPECT_EQ(first.get(380, 300), (Rgba{68, 96, 150}));                  // border, full strength
  EXPECT_EQ(first.get(503, 61), over({230, 240, 255}, {veil, shade}));  // speck 1, frame 0
  // A second draw over a dirty screen gives the same pixels.
  h.screen.fill({255, 0, 0});
  game->draw_background({0, 0});
  EXPECT_EQ(std::memcmp(first.pixels(), h.screen.pixels(), sizeof(std::uint32_t) * WIDTH * HEIGHT),
            0);
  // Another shake is drawn afresh: the grid moves.
  game->draw_background({0, 3});
  EXPECT_EQ(h.screen.get(630, 27 + 48), over({18, 28, 46}, {veil, shade}));
}

}  // namespace
}  // namespace vellicor
