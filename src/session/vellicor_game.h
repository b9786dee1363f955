// One run of the game: the ship, the current wave's enemies, every bullet, laser, particle and
// text, the score with its combo, the waves and the end states. update() advances exactly one
// frame; draw() paints the whole scene and the HUD. Nothing here reads the clock.
//
// Its members are defined by what they do: construction, reset, the frame step and the waves in
// vellicor_game.cpp; input sampling and key labels in input_edges.cpp; scoring and grazes in
// scoring.cpp; the contact passes in collisions.cpp; the effect spawners in effect_spawners.cpp;
// the drawing in session_draw.cpp, with the HUD's parts in hud.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actors/effects.h"
#include "actors/laser_beam.h"
#include "actors/player.h"
#include "actors/projectile.h"
#include "actors/world.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "draw/draw_bands.h"
#include "enemies/enemy.h"
#include "input/action.h"
#include "input/action_frame.h"
#include "input/controls.h"
#include "platform/font.h"
#include "presentation/kept_background.h"
#include "presentation/sound_bank.h"
#include "session/levels.h"

namespace vellicor {

struct HudTexts;  // session/hud.h

// Whether the parry and dash controls were held at the previous update: what update_inputs
// compares this update's with to find the presses. (The design calls the two entries "k" and
// "shift", after the keys they were first bound to.)
struct PreviouslyHeld {
  bool parry = false;
  bool dash = false;
};

// Where a run stands. Only "playing" advances; the other two wait for the shoot control.
enum class GameState { playing, gameover, victory };

// The combo multiplier: 1.0 + min(2.5, combo x 0.08), from 1.00 to 3.50 (reached at combo 32).
double combo_multiplier(int combo);
// The combo raised by `by`, never above 99.
int raise_combo(int combo, int by);

// The session implements World for the ship and the enemies it passes itself to; its own code
// calls those operations directly (final: no virtual dispatch there).
class VellicorGame : public World {
 public:
  // Keeps `screen`, makes the sound bank and the fonts. Construction has a second phase,
  // initialise(), that makes the hook calls (load_high_score, reset): a C++ base constructor
  // cannot reach a derived override, so the most-derived constructor calls initialise().
  VellicorGame(Canvas& screen, InputSource& input_source, Random& rng);
  virtual ~VellicorGame() = default;
  VellicorGame(const VellicorGame&) = delete;
  VellicorGame& operator=(const VellicorGame&) = delete;

  // The memory of the kept background (the window-sized picture under the HUD and the panels'
  // plain copies), handed from one session to the next: written fresh, it takes a page fault
  // for every 4 KB, about 1,400 in a new session's first frame. pictures_for(screen) makes a
  // first one ahead, give_pictures() leaves this session an empty one, and take_pictures() uses
  // the one given (one made for other areas is dropped). The picture drawn is the same.
  static KeptBackground pictures_for(const Canvas& screen);
  KeptBackground give_pictures();
  void take_pictures(KeptBackground pictures);

  // --- hooks (the story session overrides them) ---------------------------------------------
  virtual std::int64_t load_high_score() { return 0; }
  virtual void save_high_score() {}
  virtual void reset();  // the core reset: a new ship and every run field cleared
  virtual void draw_background(Shake shake);
  // True when draw_background's pixels depend on nothing but `frame` and the offset, on a
  // window-sized screen. The core then keeps them, with the HUD's side panels composed over
  // them, and calls draw_background again only when the frame or the offset changes.
  virtual bool background_is_fixed() const { return false; }
  virtual void update();  // the core frame step
  // Changes the HUD's texts where this kind of session shows others (a replay being watched
  // names the keys that work there); the texts must keep the HUD's places. Drawing only.
  virtual void revise_hud(HudTexts& texts) const { (void)texts; }

  void draw();
  void start_next_wave();
  // Asks input_source once for the held actions, derives just_pressed (and input.pressed) from
  // them and from prev_keys, and keeps the result in `input`. The only maker of `input`.
  const ActionFrame& update_inputs();
  bool control_down(const ActionFrame& input, Action action) const final;
  // The bound keys' names in capitals, each once, in binding order.
  std::vector<std::string> control_names(Action action) const;
  // The first `most` of those names joined by " / "; the action's name in capitals when none is
  // bound (or `most` is 0).
  std::string control_label(Action action, std::size_t most = SIZE_MAX) const;
  // New bindings in the middle of a run (rebound under a paused run): played from the next
  // update; the HUD's control lines, kept composed in the panels, are drawn afresh.
  void set_controls(Controls new_controls);

  // Scoring and contact rules.
  void add_score(std::int64_t amount, double x, double y, const std::string& label = "");
  void handle_graze();
  // Appends a floating text; on a level that spreads them, lifted off the texts it would cover.
  void add_text(FloatingText text);
  // The four contact passes in order (session/collisions.h).
  void handle_collisions();

  // Effect spawners (session/effect_spawners.cpp).
  void spawn_burst(double x, double y, Rgb color, int count, double speed) final;
  void spawn_ring(double x, double y, Rgb color, int radius) final;

  // The rest of what the actors may do (World).
  const SoundBank& sound_bank() const final { return sounds; }
  void break_combo() final {
    combo = 0;
    combo_timer = 0;
  }
  Vec2 ship_position() const final { return {player.x, player.y}; }
  void fire_bullet(Projectile bullet) final { enemy_projectiles.push_back(std::move(bullet)); }
  void fire_laser(LaserBeam beam) final { lasers.push_back(std::move(beam)); }

  // --- kept across resets ------------------------------------------------------------------
  Canvas& screen;
  InputSource& input_source;  // asked once per update, by update_inputs
  Random& rng;                // the program's one generator
  SoundBank sounds;
  Font font_sm;   // "consolas" 18
  Font font_md;   // "consolas" 28 bold
  Font font_lg;   // "yu gothic ui" 42 bold
  int frame = 0;  // nothing advances it: every drawing that takes the session frame sees 0
  // Holding shoot after a game over retries in place, as designed; off, the run waits for the
  // application (its results panel and a fresh press).
  bool quick_retry = true;
  // While focus is held the ship shows its hit circle over a dimmer hull; off (the options
  // screen's choice), the focused ship is drawn as designed.
  bool focus_marker = true;
  // The level this session plays; set before initialise() and kept across resets.
  Level level = Level::normal;
  const LevelTable& numbers() const { return level_table(level); }
  // A practice: every run of this session (resets in place too) begins at this wave (0-based),
  // after the first wave's delay, with a fresh ship and score. None: the run begins at the first
  // wave, as designed. Set before initialise() and kept across resets.
  std::optional<int> practice_wave;
  // Actor drawing on several cores (session_draw.cpp): up to `threads` horizontal bands, on
  // frames with at least `min_actors` bullets and particles; fewer, or threads 1, draw on one
  // core. The pixels are the same either way.
  struct DrawThreads {
    int threads;
    int min_actors;
  };
  DrawThreads draw_threads = default_draw_threads();
  static DrawThreads default_draw_threads();
  std::int64_t high_score = 0;

  // --- set by reset ------------------------------------------------------------------------
  Player player;
  std::vector<Projectile> enemy_projectiles;  // a bullet stays here after it is reflected
  std::vector<Projectile> player_projectiles;
  std::vector<std::shared_ptr<Enemy>> enemies;
  std::vector<LaserBeam> lasers;
  std::vector<Particle> particles;
  std::vector<FloatingText> texts;
  int wave_index = -1;  // wave last started; -1 before the first (a practice's wave - 1)
  int wave_delay =
      FIRST_WAVE_DELAY;  // updates to wait, with no enemy and no laser left, before the next wave
  std::int64_t victory_bonus = 0;
  std::int64_t score = 0;
  int combo = 0;  // 0 to 99
  int combo_timer = 0;
  int graze = 0;
  int parry_chain = 0;
  std::int64_t clear_bonus = 0;  // + CLEAR_BONUS_PER_WAVE at every wave start
  GameState state = GameState::playing;
  std::shared_ptr<Enemy> current_boss;
  JustPressed just_pressed;
  PreviouslyHeld prev_keys;
  // What the results panel shows of the run; no rule reads them.
  int parries = 0;         // bullets and lasers parried
  int longest_chain = 0;   // the highest parry_chain reached
  int updates_played = 0;  // updates in "playing"
  ActionFrame input;       // this update's actions, from update_inputs; kept until the next update
  std::vector<std::function<void()>> waves;  // one spawn action per wave

  // --- set by the story session's reset ----------------------------------------------------
  Controls controls;
  std::string banner_text;
  std::string banner_sub;
  int banner_timer = 0;

 protected:
  // Second construction phase: high_score from the hook, then the reset hook.
  void initialise();

 private:
  // Lasers, projectiles, enemies, particles, the ship (draw_actor_layers), then the floating
  // texts (draw_texts), in that order (session/session_draw.cpp, with draw()).
  void draw_texts(Shake shake);
  // The actors but the texts on `surface`; with `picked`, only the `count` bullets and
  // particles it names (session_draw.cpp).
  void draw_actor_layers(Canvas& surface, Shake shake, const std::uint32_t* picked,
                         std::size_t count) const;
  // Whether this frame's actors are drawn in bands (draw_threads).
  bool draws_in_bands() const;
  // draw_actor_layers in bands on draw_threads.threads cores, once the weighing draw() started
  // is done; with `restore`, begun by begin_banded (its work in restore_work_), each band first
  // puts the kept picture back on its rows.
  void draw_actors_in_bands(Shake shake, const KeptBackground* restore);
  BandedDrawing& bands();  // started on first use, again when draw_threads changes

  // Drawing caches, not game state: what draw() keeps so it need not repaint what repeats.
  KeptBackground kept_background_;  // over the HUD's two side panels
  int kept_frame_ = 0;              // the frame number and offset it was built for
  Shake kept_shake_;
  std::vector<KeptBackground::Slot> hud_slots_;
  std::unique_ptr<BandedDrawing> banded_;  // started by the first frame drawn in bands
  RowReach band_reach_;                    // the rows each bullet and particle reaches
  std::vector<double> restore_work_;       // per row: what the kept picture's restore copies
  std::vector<std::vector<std::uint32_t>> band_picked_;  // per band: what it draws
};

}  // namespace vellicor
