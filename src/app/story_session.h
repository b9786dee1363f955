// The story session: the ten waves of "Story 1 / Blue", the profile-backed high score, the
// session background and the end-of-run record; or, begun at a later wave, a practice of them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/level_store.h"
#include "app/practice_store.h"
#include "app/profile_store.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "session/vellicor_game.h"

namespace vellicor {

// Window x (0 .. WIDTH) mapped onto the playfield's width: 0 -> 380, 640 -> 640, 1280 -> 900.
double remap_x_to_playfield(double x);

// A wave (0-based) as practice names it: "WAVE 7", and "BOSS" for the last.
std::string practice_wave_name(int wave);

class SessionGame : public VellicorGame {
 public:
  // `profile` is the application's store, shared with every session; this class is the only code
  // that changes its record or writes it. Construction ends in the state the story reset gives.
  // `level` is played by every run of this session, resets in place included. NORMAL keeps its
  // bests in the profile, as designed; a harder level keeps them in `levels` (none: not kept).
  // With a `practice_wave` (0-based) every run is a practice from that wave: its bests are
  // `practice`'s for that level and wave, and neither the profile nor `levels` is read for it or
  // written. A story run raises `practice`'s reached wave as it starts waves (none: not kept).
  SessionGame(Canvas& screen, InputSource& input_source, Random& rng, ProfileStore& profile,
              Level level = Level::normal, LevelStore* levels = nullptr,
              PracticeStore* practice = nullptr, std::optional<int> practice_wave = std::nullopt);

  // The profile's "high_score", cut toward zero (0 when absent or not a number); on a harder
  // level that level's best score in levels.json; in a practice its wave's practice best.
  std::int64_t load_high_score() override;
  // Stores high_score in the profile and saves it (in the game, handed to the writer's thread);
  // a harder level's goes to levels.json, written at once; a practice's to practice.json.
  void save_high_score() override;
  // The core reset, then bindings, the ten story waves and the opening banner ("PRACTICE" over
  // the level and the wave in a practice).
  void reset() override;
  // Backdrop, the window veil, the playfield shade and the playfield border.
  void draw_background(Shake shake) override;
  // The backdrop takes only the frame and the offset; the rest of the background is constant.
  bool background_is_fixed() const override { return true; }
  // The core frame, then the end-of-run record (one profile write per run end).
  void update() override;

  // Builds wave `wave_id` (0 .. 9) and installs it; an id outside the story changes nothing.
  void story_wave(int wave_id);
  // Replaces the enemy list (null entries are dropped), remaps every enemy onto the playfield
  // and sets current_boss to the first boss in the list, or none.
  void set_enemies(std::vector<std::shared_ptr<Enemy>> list);
  static void remap_enemy_to_playfield(Enemy& enemy);

  bool practising() const { return practice_wave.has_value(); }

  ProfileStore& profile;
  LevelStore* levels;       // a harder level's bests; none in replays and tools
  PracticeStore* practice;  // the practice bests and reached waves; none in replays and tools
  bool finished = false;
  // The level's best story score when this run began (in a practice, its wave's practice best):
  // what the results panel measures the run's score against (NEW BEST).
  std::int64_t best_before = 0;
  std::optional<GameState> result;  // victory or gameover once finished

 private:
  // Raises the practice's best of its level and wave to `value` and saves practice.json.
  void keep_practice_best(std::int64_t value, Durability durability);
};

}  // namespace vellicor
