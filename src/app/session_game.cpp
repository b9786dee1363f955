#include "app/session_game.h"

#include "presentation/backdrop.h"

namespace vellicor {
// TODO(story): waves, remapping, background, end-of-run record.

SessionGame::SessionGame(Canvas& screen_, KeyboardSource& keyboard_, Random& rng_,
                         ProfileStore& profile_)
    : VellicorGame(screen_, keyboard_, rng_), profile(profile_) {
  // The base constructor made no hook calls; now that this object is a SessionGame, they reach
  // the story versions.
  initialise();
  controls = profile.bindings_to_keycodes();
}

std::int64_t SessionGame::load_high_score() { return profile_int(profile.data, "high_score", 0); }
void SessionGame::save_high_score() {}
void SessionGame::reset() {
  VellicorGame::reset();
  controls = profile.bindings_to_keycodes();
  banner_text = "STORY 1";
  banner_sub = "Trial version";
  banner_timer = 120;
  finished = false;
  result.reset();
}
void SessionGame::draw_background(Shake shake) { draw_builtin_background(screen, frame, shake); }
void SessionGame::update() { VellicorGame::update(); }
void SessionGame::story_wave(int) {}
void SessionGame::set_enemies(std::vector<std::shared_ptr<Enemy>> list) { enemies = std::move(list); }
void SessionGame::remap_enemy_to_playfield(Enemy&) {}

}  // namespace vellicor
