// The session core's frame step, waves and end states, driven with small test doubles: an enemy
// that does nothing but die when told, and a session whose hooks count their calls.
#include "session/vellicor_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "support/headless.h"
#include "support/sdl_probe.h"

namespace vellicor {
namespace {

using testing::Headless;

const KeyCode J = keys::letter('j');
const KeyCode K = keys::letter('k');

// Sits far above the ship and never fires; dies by itself in its `die_in_update`-th update
// (never when 0), as a kill in step 6 would leave it.
class DummyEnemy : public Enemy {
 public:
  DummyEnemy(double x, double y, int die_in_update)
      : Enemy(x, y, 12, 3, 100), die_in_update_(die_in_update) {}
  void update(World& world) override {
    Enemy::update(world);
    if (die_in_update_ > 0 && time >= die_in_update_) alive = false;
  }
  void draw(Canvas&, Shake) const override {}

 private:
  int die_in_update_;
};

// A session core with counted hooks, explicit bindings and `wave_count` waves of one DummyEnemy.
class CountingGame : public VellicorGame {
 public:
  CountingGame(Headless& h, int wave_count, int enemy_life = 0, std::int64_t stored_high = 4321)
      : VellicorGame(h.screen, h.input, h.rng),
        wave_count_(wave_count),
        enemy_life_(enemy_life),
        stored_high_(stored_high) {
    initialise();
  }

  std::int64_t load_high_score() override {
    loads += 1;
    return stored_high_;
  }
  void save_high_score() override { saves += 1; }
  void reset() override {
    VellicorGame::reset();
    resets += 1;
    controls = {{Action::up, {keys::UP}},
                {Action::down, {keys::DOWN}},
                {Action::left, {keys::LEFT}},
                {Action::right, {keys::RIGHT}},
                {Action::shoot, {J}},
                {Action::parry, {K}},
                {Action::dash, {keys::LSHIFT, keys::RSHIFT}},
                {Action::focus, {keys::letter('l')}}};
    for (int i = 0; i < wave_count_; ++i) {
      waves.push_back([this] {
        enemies.push_back(std::make_shared<DummyEnemy>(PLAYFIELD_CENTER_X, 120.0, enemy_life_));
      });
    }
  }
  void draw_background(Shake) override { backgrounds += 1; }

  // Runs updates until `done` holds, at most `limit`; returns how many ran.
  template <typename Done>
  int run_until(Done done, int limit = 5000) {
    int n = 0;
    while (!done() && n < limit) {
      update();
      n += 1;
    }
    return n;
  }

  int loads = 0;
  int saves = 0;
  int resets = 0;
  int backgrounds = 0;

 private:
  int wave_count_;
  int enemy_life_;
  std::int64_t stored_high_;
};

// A stationary enemy bullet in the playfield's top-left corner, far from the ship.
Projectile parked_bullet() {
  return Projectile(400.0, 40.0, 0.0, 0.0, 4, 1, Team::enemy, {255, 0, 0});
}

TEST(VellicorGameConstruction, HooksCalledWhileConstructingReachTheDerivedVersions) {
  Headless h;
  CountingGame game(h, 3);
  EXPECT_EQ(game.loads, 1);
  EXPECT_EQ(game.resets, 1);
  EXPECT_EQ(game.high_score, 4321);  // from the derived load_high_score
  EXPECT_EQ(game.waves.size(), 3u);  // installed by the derived reset
  EXPECT_EQ(game.control_label(Action::shoot), "J");
  game.draw();
  EXPECT_EQ(game.backgrounds, 1);
}

TEST(VellicorGameWaves, FirstWaveStartsInThe46thUpdate) {
  Headless h;
  CountingGame game(h, 3);
  for (int i = 1; i <= 45; ++i) {
    game.update();
    ASSERT_EQ(game.wave_index, -1) << "update " << i;
  }
  EXPECT_EQ(game.wave_delay, 0);
  game.update();
  EXPECT_EQ(game.wave_index, 0);
  EXPECT_EQ(game.wave_delay, 72);
  EXPECT_EQ(game.enemies.size(), 1u);
  EXPECT_EQ(game.banner_text, "01/03");
  EXPECT_EQ(game.banner_sub, "");
  EXPECT_EQ(game.banner_timer, 120);
  EXPECT_EQ(game.clear_bonus, 250);
}

TEST(VellicorGameWaves, NextWaveStarts73UpdatesAfterTheLastEnemyDies) {
  Headless h;
  CountingGame game(h, 2, /*enemy_life=*/5);
  game.run_until([&] { return game.wave_index == 0; });
  // The enemy dies in its 5th update; the delay already counts in that update.
  for (int i = 1; i <= 4; ++i) game.update();
  ASSERT_EQ(game.enemies.size(), 1u);
  EXPECT_EQ(game.wave_delay, 72);
  game.update();
  ASSERT_TRUE(game.enemies.empty());
  EXPECT_EQ(game.wave_delay, 71);
  // A bullet in flight does not hold the next wave back.
  game.enemy_projectiles.push_back(parked_bullet());
  const int more = game.run_until([&] { return game.wave_index == 1; });
  EXPECT_EQ(1 + more, 73);  // counting the death update as the first
  EXPECT_EQ(game.enemy_projectiles.size(), 1u);
  EXPECT_EQ(game.banner_text, "02/02");
}

TEST(VellicorGameWaves, ALaserHoldsTheNextWaveBackUntilItIsGone) {
  Headless h;
  CountingGame game(h, 2, /*enemy_life=*/1);
  game.run_until([&] { return game.wave_index == 0; });
  // A long beam from the dying enemy, pointing up and away from the ship.
  game.lasers.emplace_back(game.enemies.front(), -90.0, 18, 1000, 1000);
  for (int i = 0; i < 200; ++i) game.update();
  ASSERT_TRUE(game.enemies.empty());
  ASSERT_EQ(game.lasers.size(), 1u);
  EXPECT_EQ(game.wave_index, 0);
  EXPECT_EQ(game.wave_delay, 72);
  // The beam ends: it is removed in the next update, which already counts.
  game.lasers.front().alive = false;
  game.update();
  EXPECT_TRUE(game.lasers.empty());
  EXPECT_EQ(game.wave_delay, 71);
  const int more = game.run_until([&] { return game.wave_index == 1; });
  EXPECT_EQ(more, 72);
}

TEST(VellicorGameWaves, BannersCountTheWavesAndVictoryFollowsTheLast) {
  Headless h;
  CountingGame game(h, 10, /*enemy_life=*/1);
  std::vector<std::string> banners;
  int last_index = game.wave_index;
  game.run_until([&] {
    if (game.wave_index != last_index && game.state == GameState::playing)
      banners.push_back(game.banner_text);
    last_index = game.wave_index;
    return game.state != GameState::playing;
  });
  ASSERT_EQ(banners.size(), 10u);
  EXPECT_EQ(banners.front(), "01/10");
  EXPECT_EQ(banners[8], "09/10");
  EXPECT_EQ(banners.back(), "10/10");
  EXPECT_EQ(game.state, GameState::victory);
  EXPECT_EQ(game.wave_index, 10);
  EXPECT_EQ(game.clear_bonus, 2500);
  EXPECT_EQ(game.victory_bonus, 7500);
  EXPECT_EQ(game.score, 7500);  // no kill was scored: the bonus is added without multiplier
}

TEST(VellicorGameWaves, EmptyWaveListWinsAtTheFirstWaveStart) {
  struct Case {
    std::int64_t stored_high;
    std::int64_t high_after;
    int saves;
  };
  for (const Case& c : {Case{4321, 5000, 1}, Case{5000, 5000, 0}, Case{9999, 9999, 0}}) {
    SCOPED_TRACE(c.stored_high);
    Headless h;
    CountingGame game(h, 0, 0, c.stored_high);
    for (int i = 0; i < 45; ++i) game.update();
    EXPECT_EQ(game.state, GameState::playing);
    game.update();
    EXPECT_EQ(game.state, GameState::victory);
    EXPECT_EQ(game.victory_bonus, 5000);
    EXPECT_EQ(game.score, 5000);
    EXPECT_EQ(game.high_score, c.high_after);
    EXPECT_EQ(game.saves, c.saves);
    // Victory is final: a held shoot control does not reset it.
    h.keyboard.keys = {J};
    for (int i = 0; i < 5; ++i) game.update();
    EXPECT_EQ(game.state, GameState::victory);
    EXPECT_EQ(game.resets, 1);
  }
}

TEST(VellicorGameInputs, JustPressedIsTheEdgeOfEachControl) {
  struct Step {
    std::vector<KeyCode> held;
    bool parry;
    bool dash;
  };
  const std::vector<Step> script = {
      {{K}, true, false},
      {{K}, false, false},
      {{K, keys::LSHIFT}, false, true},
      {{K, keys::RSHIFT}, false, false},  // another key of the same control, never released
      {{}, false, false},
      {{K, keys::RSHIFT}, true, true},  // released for one update, pressed again
      {{K, keys::LSHIFT, keys::RSHIFT}, false, false},
      {{keys::letter('x')}, false, false},  // an unbound key
  };
  Headless h;
  CountingGame game(h, 1);
  for (size_t i = 0; i < script.size(); ++i) {
    SCOPED_TRACE(i);
    h.keyboard.keys = KeySnapshot();
    for (KeyCode k : script[i].held) h.keyboard.keys.press(k);
    game.update();
    EXPECT_EQ(game.just_pressed.parry, script[i].parry);
    EXPECT_EQ(game.just_pressed.dash, script[i].dash);
  }
}

// A session that has just reached game over in the middle of its first wave.
class GameOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.run_until([&] { return game.wave_index == 0; });
    for (int i = 0; i < 10; ++i) game.update();
    game.enemy_projectiles.push_back(parked_bullet());
    game.score = 1200;
    game.high_score = 8000;
    game.player.hp = 0;
    game.update();
    ASSERT_EQ(game.state, GameState::gameover);
  }
  Headless h;
  CountingGame game{h, 3};
};

TEST_F(GameOverTest, UpdatesWithoutShootChangeOnlyTimersAndInputs) {
  game.combo = 7;
  game.combo_timer = 3;
  game.banner_timer = 2;
  const Enemy& enemy = *game.enemies.front();
  const int enemy_time = enemy.time;
  const int bullet_age = game.enemy_projectiles.front().age;
  const int wave_delay = game.wave_delay;
  h.keyboard.keys = {K};
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    game.update();
    EXPECT_EQ(game.state, GameState::gameover);
    EXPECT_EQ(game.combo, i <= 3 ? 7 : 0);  // kept while the timer runs, then lapses
  }
  EXPECT_EQ(game.combo_timer, 0);
  EXPECT_EQ(game.banner_timer, 0);
  EXPECT_TRUE(game.prev_keys.parry);  // inputs are still sampled
  EXPECT_EQ(enemy.time, enemy_time);
  EXPECT_EQ(game.enemy_projectiles.front().age, bullet_age);
  EXPECT_EQ(game.wave_delay, wave_delay);
  EXPECT_EQ(game.score, 1200);
  EXPECT_EQ(game.resets, 1);
}

TEST_F(GameOverTest, HeldShootRetriesInPlaceKeepingTheHighScore) {
  h.keyboard.keys = {J, K};
  game.update();
  EXPECT_EQ(game.resets, 2);
  EXPECT_EQ(game.state, GameState::playing);
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(game.high_score, 8000);
  EXPECT_EQ(game.loads, 1);  // not loaded again
  EXPECT_EQ(game.wave_index, -1);
  EXPECT_EQ(game.wave_delay, 45);
  EXPECT_EQ(game.player.hp, game.player.hp_max);
  EXPECT_TRUE(game.enemies.empty());
  EXPECT_TRUE(game.enemy_projectiles.empty());
  EXPECT_EQ(game.waves.size(), 3u);
  // The parry control held through the retry counts as just pressed again: reset cleared
  // prev_keys after this update had sampled it.
  game.update();
  EXPECT_TRUE(game.just_pressed.parry);
  game.update();
  EXPECT_FALSE(game.just_pressed.parry);
}

TEST(VellicorGameInputs, ControlLabelNamesTheBoundKeys) {
  struct Case {
    Action action;
    std::vector<KeyCode> codes;
    std::string label;
  };
  const std::vector<Case> cases = {
      {Action::shoot, {J}, "J"},
      {Action::dash, {keys::LSHIFT, keys::RSHIFT}, "LEFT SHIFT / RIGHT SHIFT"},
      {Action::up, {keys::UP, keys::letter('w'), keys::UP}, "UP / W"},  // a repeated key once
      {Action::focus, {}, "FOCUS"},
  };
  Headless h;
  CountingGame game(h, 0);
  for (const Case& c : cases) {
    game.controls = {{c.action, c.codes}};
    EXPECT_EQ(game.control_label(c.action), c.label) << action_name(c.action);
  }
  game.controls.clear();
  EXPECT_EQ(game.control_label(Action::parry), "PARRY");  // no entry at all
  h.keyboard.keys = KeySnapshot{K};
  game.update_inputs();
  EXPECT_FALSE(game.control_down(game.input, Action::parry));  // an unbound action is never held
}

TEST(VellicorGameTimers, ComboSetTo240KeepsForTheNext240UpdatesAndLapsesInThe241st) {
  Headless h;
  CountingGame game(h, 1);
  // As a parry leaves them in the update that raised the combo.
  game.combo = 2;
  game.combo_timer = 240;
  for (int n = 1; n <= 240; ++n) {
    game.update();
    ASSERT_EQ(game.combo, 2) << "update " << n;
  }
  game.update();
  EXPECT_EQ(game.combo, 0);
}

TEST(VellicorGameSounds, ClearSoundsAtTheBossDeathAndAgainAtTheVictory72UpdatesLater) {
  Headless h;
  CountingGame game(h, 1);
  ASSERT_TRUE(game.sounds.enabled) << "needs SDL's dummy audio driver";
  SoundBank& bank = game.sounds;
  // Only `clear` can sound: any voice that starts is a clear.
  for (std::optional<Sound>* other :
       {&bank.parry, &bank.parry_success, &bank.shoot, &bank.hit, &bank.damage}) {
    other->reset();
  }
  auto boss = std::make_shared<DummyEnemy>(PLAYFIELD_CENTER_X, 120.0, 0);
  boss->is_boss = true;
  game.waves = {[&] {
    game.enemies.push_back(boss);
    game.current_boss = boss;
  }};
  game.run_until([&] { return game.wave_index == 0; });
  ASSERT_EQ(testing::voices_playing(), 0);

  boss->alive = false;  // destroyed in this frame's step
  game.update();
  EXPECT_EQ(game.current_boss, nullptr);
  EXPECT_EQ(testing::voices_playing(), 1) << "the clear at the boss's death";
  for (int n = 2; n <= 72; ++n) {
    game.update();
    ASSERT_EQ(game.state, GameState::playing) << "update " << n;
  }
  EXPECT_EQ(testing::voices_playing(), 1);
  game.update();
  EXPECT_EQ(game.state, GameState::victory);
  EXPECT_EQ(testing::voices_playing(), 2) << "the clear again at the victory";
}

}  // namespace
}  // namespace vellicor
