#include "app/story_session.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "enemies/boss.h"
#include "enemies/roster.h"
#include "presentation/backdrop.h"

namespace vellicor {

namespace {

// Writes an integer into the record. A record that is not an object (a file of another shape)
// cannot take a member; it is rebuilt from the defaults rather than thrown on.
void store_profile_int(ProfileStore& profile, const char* key, std::int64_t value) {
  if (!profile.data.is_object()) profile.data = default_profile();
  profile.data[key] = value;
}

}  // namespace

std::string practice_wave_name(int wave) {
  if (wave == STORY_WAVES - 1) return "BOSS";
  return "WAVE " + std::to_string(wave + 1);
}

double remap_x_to_playfield(double x) {
  return PLAYFIELD_LEFT + x / WIDTH * PLAYFIELD_WIDTH;
}

SessionGame::SessionGame(Canvas& screen_, InputSource& input_source_, Random& rng_,
                         ProfileStore& profile_, Level level_, LevelStore* levels_,
                         PracticeStore* practice_, std::optional<int> practice_wave_)
    : VellicorGame(screen_, input_source_, rng_),
      profile(profile_),
      levels(levels_),
      practice(practice_) {
  level = level_;                  // before the reset hook: the first wave delay is the level's
  practice_wave = practice_wave_;  // and the wave its runs begin at
  // profile, finished and result are set by now. The base constructor made no hook calls; from
  // this body they reach the story versions (load_high_score, then reset).
  initialise();
  controls = controls_from_names(profile.bindings_to_keycodes());
}

std::int64_t SessionGame::load_high_score() {
  if (practising()) return practice ? practice->level(level).bests[*practice_wave] : 0;
  if (level != Level::normal) return levels ? levels->bests(level).high_score : 0;
  return profile_int(profile.data, "high_score", 0);
}

void SessionGame::save_high_score() {
  if (practising()) {
    keep_practice_best(high_score, Durability::Buffered);
    return;
  }
  if (level != Level::normal) {
    if (levels == nullptr) return;
    levels->bests(level).high_score = high_score;
    levels->save();
    return;
  }
  store_profile_int(profile, "high_score", high_score);
  profile.save();
}

void SessionGame::keep_practice_best(std::int64_t value, Durability durability) {
  // Practice keeps its own best of the wave, in practice.json alone.
  if (practice == nullptr) return;
  std::int64_t& best = practice->level(level).bests[*practice_wave];
  best = std::max(best, value);
  practice->save(durability);
}

void SessionGame::reset() {
  VellicorGame::reset();
  controls = controls_from_names(profile.bindings_to_keycodes());
  waves.clear();
  for (int i = 0; i < STORY_WAVES; ++i) {
    waves.push_back([this, i] {
      story_wave(i);
      // How far the story has got on this level: the waves practice may begin at.
      if (!practising() && practice != nullptr) practice->reach(level, i);
    });
  }
  banner_text = "STORY 1";
  // A harder level names itself under the opening banner; NORMAL's is the design's.
  banner_sub = level == Level::normal ? "Trial version" : level_name(level);
  banner_timer = 120;
  finished = false;
  result.reset();
  best_before = level == Level::normal ? profile_int(profile.data, "story_best", 0)
                : levels != nullptr    ? levels->bests(level).story_best
                                       : 0;
  if (practising()) {
    banner_text = "PRACTICE";
    banner_sub = std::string(level_name(level)) + "  " + practice_wave_name(*practice_wave);
    best_before = practice != nullptr ? practice->level(level).bests[*practice_wave] : 0;
  }
}

void SessionGame::story_wave(int wave_id) {
  // x is in window coordinates here; set_enemies moves it onto the playfield.
  const LevelTable& n = numbers();
  std::shared_ptr<Enemy> enemy;
  switch (wave_id) {
    case 0:
      enemy = std::make_shared<BlueNova>(640, 120, rng, n.blue_nova);
      break;
    case 1:
      enemy = std::make_shared<SnowDrifter>(640, 180, rng, n.snow_drifter);
      break;
    case 2:
      enemy = std::make_shared<ShieldNode>(640, 180, 0.0, n.shield_node);
      break;
    case 3:
      enemy = std::make_shared<ArcCaster>(640, 170, n.arc_caster);
      break;
    case 4:
      enemy = std::make_shared<BlueNova>(640, 150, rng, n.blue_nova);
      break;
    case 5:
      enemy = std::make_shared<PetalWeaver>(640, 150, 0.0, n.petal_weaver);
      break;
    case 6:
      enemy = std::make_shared<SnowDrifter>(640, 150, rng, n.snow_drifter);
      break;
    case 7:
      enemy = std::make_shared<LanceArray>(640, 150, n.lance_array);
      break;
    case 8:
      enemy = std::make_shared<ArcCaster>(640, 160, n.arc_caster);
      break;
    case 9:
      enemy = std::make_shared<BlueSovereign>(WIDTH * 0.5, 120, n.blue_sovereign);
      break;
    default:
      return;
  }
  set_enemies({std::move(enemy)});
}

void SessionGame::set_enemies(std::vector<std::shared_ptr<Enemy>> list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  enemies = std::move(list);
  for (const auto& enemy : enemies) remap_enemy_to_playfield(*enemy);
  current_boss.reset();
  for (const auto& enemy : enemies) {
    if (enemy->is_boss) {
      current_boss = enemy;
      break;
    }
  }
}

void SessionGame::remap_enemy_to_playfield(Enemy& enemy) {
  enemy.remap_horizontal(&remap_x_to_playfield);
}

void SessionGame::draw_background(Shake shake) {
  // Drawn afresh: the session core keeps the finished background (with the HUD veils) and calls
  // this only when the frame number or the offset changes, so a second cache here would only
  // double the memory.
  draw_builtin_background(screen, frame, shake);
  screen.blend_fill_rect({0, 0, WIDTH, HEIGHT}, {8, 12, 24, 96});
  screen.blend_fill_rect(PLAYFIELD_RECT, {6, 10, 20, 54});
  // After the veils, so the border shows at full strength.
  screen.rounded_rect_outline(PLAYFIELD_RECT, 12, 2, {68, 96, 150});
}

void SessionGame::update() {
  VellicorGame::update();
  if (finished || state == GameState::playing) return;
  finished = true;
  result = state;
  if (practising()) {
    keep_practice_best(score, Durability::Synced);
    return;
  }
  if (level != Level::normal) {
    // The profile keeps NORMAL's bests only; a harder level's go to levels.json.
    if (levels == nullptr) return;
    LevelBests& bests = levels->bests(level);
    bests.high_score = std::max(bests.high_score, score);
    bests.story_best = std::max(bests.story_best, score);
    levels->save(Durability::Synced);
    return;
  }
  const std::int64_t best = std::max(profile_int(profile.data, "high_score", 0), score);
  store_profile_int(profile, "high_score", best);
  const std::int64_t story_best = std::max(profile_int(profile.data, "story_best", 0), score);
  store_profile_int(profile, "story_best", story_best);
  // The run's record: worth an fsync once per run (the per-award saves stay buffered, since an
  // fsync inside every scoring frame costs too much).
  profile.save(Durability::Synced);
}

}  // namespace vellicor
