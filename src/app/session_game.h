// The story session: the ten waves of "Story 1 / Blue", the profile-backed high score, the
// session background and the end-of-run record.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/profile_store.h"
#include "session/vellicor_game.h"

namespace vellicor {

class SessionGame : public VellicorGame {
 public:
  SessionGame(Canvas& screen, KeyboardSource& keyboard, Random& rng, ProfileStore& profile);

  std::int64_t load_high_score() override;
  void save_high_score() override;
  void reset() override;
  void draw_background(Shake shake) override;
  void update() override;

  void story_wave(int wave_id);
  void set_enemies(std::vector<std::shared_ptr<Enemy>> list);
  static void remap_enemy_to_playfield(Enemy& enemy);

  ProfileStore& profile;
  bool finished = false;
  std::optional<std::string> result;  // "victory" or "gameover" once finished
};

}  // namespace vellicor
