#include "session/vellicor_game.h"

#include <algorithm>
#include <cstdio>

#include "session/hud.h"

namespace vellicor {

namespace {

// Keeps the members for which `keep` holds, in their order. The one removal pass of a frame.
template <typename T, typename Keep>
void keep_if(std::vector<T>& list, Keep keep) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const T& item) { return !keep(item); }),
             list.end());
}

// Where the session's overlay lies: the HUD's two side panels.
std::vector<IRect> hud_areas() {
  return {HUD_LEFT_PANEL, HUD_RIGHT_PANEL};
}

}  // namespace

VellicorGame::VellicorGame(Canvas& screen_, InputSource& input_source_, Random& rng_)
    : screen(screen_),
      input_source(input_source_),
      rng(rng_),
      sounds(rng_),
      font_sm(Font::load("consolas", 18, false)),
      font_md(Font::load("consolas", 28, true)),
      font_lg(Font::load("yu gothic ui", 42, true)),
      frame(0),
      kept_background_(hud_areas()) {}

KeptBackground VellicorGame::pictures_for(const Canvas& screen) {
  KeptBackground pictures(hud_areas());
  pictures.reserve(screen.width(), screen.height());
  return pictures;
}

KeptBackground VellicorGame::give_pictures() {
  KeptBackground given = std::move(kept_background_);
  kept_background_ = KeptBackground(given.areas());
  return given;
}

void VellicorGame::take_pictures(KeptBackground pictures) {
  if (pictures.areas() != kept_background_.areas()) return;
  kept_background_ = std::move(pictures);
  kept_background_.forget();
}

void VellicorGame::initialise() {
  high_score = load_high_score();
  reset();
}

void VellicorGame::reset() {
  player = Player();
  enemy_projectiles.clear();
  player_projectiles.clear();
  enemies.clear();
  lasers.clear();
  particles.clear();
  texts.clear();
  waves.clear();
  // The next wave started is the first one, or the practice's.
  wave_index = practice_wave.value_or(0) - 1;
  wave_delay = numbers().first_wave_delay;
  victory_bonus = 0;
  score = 0;
  combo = 0;
  combo_timer = 0;
  graze = 0;
  parry_chain = 0;
  clear_bonus = 0;
  state = GameState::playing;
  current_boss.reset();
  just_pressed = JustPressed{};
  prev_keys = PreviouslyHeld{};
  parries = 0;
  longest_chain = 0;
  updates_played = 0;
  // `input` is left as it is: it belongs to the update that may be running this reset (a retry
  // in place), and a recorder reads it after that update.
}

void VellicorGame::draw_background(Shake) {}

void VellicorGame::update() {
  // 1. Inputs, in every state.
  const ActionFrame keys = update_inputs();
  // 2-3. Banner and combo timers.
  if (banner_timer > 0) banner_timer -= 1;
  if (combo_timer > 0) {
    combo_timer -= 1;
  } else {
    combo = 0;
  }
  // 4. End states: only a held shoot control after a game over does anything (retry in place).
  if (state != GameState::playing) {
    if (state == GameState::gameover && quick_retry && control_down(keys, Action::shoot)) reset();
    return;
  }
  updates_played += 1;
  // 5. Ship.
  for (Projectile& shot : player.update(keys, just_pressed, *this)) {
    player_projectiles.push_back(std::move(shot));
  }
  // 6. Enemies; they append bullets and lasers. Index loop: the list itself does not change.
  for (size_t i = 0; i < enemies.size(); ++i) {
    if (enemies[i]->alive) enemies[i]->update(*this);
  }
  // 7. Projectiles, enemy list first: everything fired this update already moves.
  for (Projectile& p : enemy_projectiles) {
    if (p.alive) p.update();
  }
  for (Projectile& p : player_projectiles) {
    if (p.alive) p.update();
  }
  // 8. Lasers.
  for (LaserBeam& laser : lasers) {
    if (laser.alive) laser.update();
  }
  // 9. Effects, unfiltered.
  for (Particle& particle : particles) particle.update();
  for (FloatingText& text : texts) text.update();
  // 10-11. Contact rules.
  handle_graze();
  handle_collisions();
  // 12. Removal, keeping each list's order.
  keep_if(enemies, [](const std::shared_ptr<Enemy>& e) { return e->alive; });
  keep_if(enemy_projectiles, [](const Projectile& p) { return p.alive; });
  keep_if(player_projectiles, [](const Projectile& p) { return p.alive; });
  keep_if(lasers, [](const LaserBeam& l) { return l.alive; });
  keep_if(particles, [](const Particle& p) { return p.life > 0; });
  keep_if(texts, [](const FloatingText& t) { return t.life > 0; });
  // 13. Boss gone.
  if (current_boss && !current_boss->alive) {
    current_boss.reset();
    sounds.play(sounds.clear);
  }
  // 14. Defeat.
  if (player.hp <= 0) {
    state = GameState::gameover;
    return;
  }
  // 15. Next wave, once no enemy and no laser is left; bullets in flight do not hold it back.
  if (enemies.empty() && lasers.empty()) {
    if (wave_delay > 0) {
      wave_delay -= 1;
    } else {
      wave_delay = numbers().next_wave_delay;
      start_next_wave();
    }
  }
}

void VellicorGame::start_next_wave() {
  wave_index += 1;
  if (wave_index >= static_cast<int>(waves.size())) {
    state = GameState::victory;
    sounds.play(sounds.clear);
    victory_bonus = numbers().victory_base_bonus + clear_bonus;
    score += victory_bonus;
    if (score > high_score) {
      high_score = score;
      save_high_score();
    }
    return;
  }
  current_boss.reset();
  char banner[32];
  std::snprintf(banner, sizeof banner, "%02d/%02d", wave_index + 1, static_cast<int>(waves.size()));
  banner_text = banner;
  banner_sub.clear();
  banner_timer = BANNER_FRAMES;
  clear_bonus += numbers().clear_bonus_per_wave;
  // Copy the action: a spawn action may not rely on the list staying put while it runs.
  const std::function<void()> spawn = waves[static_cast<size_t>(wave_index)];
  spawn();
}

}  // namespace vellicor
