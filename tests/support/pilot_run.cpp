/*
 * Plays one story run in a loop: the pilot reads the session, its keys go into the scripted
 * keyboard, and the update reads them back through the live input. The outcome is copied out after
 * the loop.
 */
#include "support/pilot_run.h"

#include <algorithm>

#include "app/profile_store.h"
#include "app/story_session.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "support/scripted_keyboard.h"

namespace vellicor::testing {

PilotResult fly_story(PilotStyle style, Level level, std::uint64_t seed, int max_updates) {
  Canvas screen(WIDTH, HEIGHT);  // never drawn on: the session needs one to exist
  ScriptedKeyboard keyboard;
  LiveInput input{keyboard};
  Random rng(seed);
  ProfileStore profile = ProfileStore::in_memory();
  SessionGame game(screen, input, rng, profile, level);
  Autoplay pilot(style);
  PilotResult result;
  while (!game.finished && result.updates < max_updates) {
    keyboard.keys = pilot.decide(game);
    game.update();
    ++result.updates;
  }
  result.hp = game.player.hp;
  result.won = game.result == GameState::victory;
  result.score = game.score;
  // The index counts from 0, so 2 is reported as wave 3; results outside 1 to 10 are clamped.
  result.wave = game.wave_index + 1 < 1 ? 1 : std::min(game.wave_index + 1, 10);
  return result;
}

}  // namespace vellicor::testing
