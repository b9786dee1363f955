/*
 * Builds a replay in step with play, through one call before and one after each session update.
 * The first opens a record before the update can draw from the generator; the second appends to it
 * and hands it over once the session stops playing.
 */
#include "replay/run_recorder.h"

#include <utility>

#include "session/state_hash.h"

namespace vellicor {

ReplayInput replay_input_of(const ActionFrame& frame) {
  return static_cast<ReplayInput>(frame.held.bits() | (frame.pressed.bits() << 8));
}

void RunRecorder::before_update(const VellicorGame& game, const Random& rng) {
  if (open_ || game.state != GameState::playing) return;
  // Without this, the rest of an overlong run would be recorded as if it began here.
  if (given_up_) return;
  Replay run;
  run.build = build_;
  run.start = rng.state();
  run.level = game.level;
  run.practice_wave = game.practice_wave;
  open_ = std::move(run);
}

std::optional<Replay> RunRecorder::after_update(const VellicorGame& game) {
  if (!open_) {
    // A run that passed the bound ends like any other; the next one is recorded again.
    if (given_up_ && game.state != GameState::playing) given_up_ = false;
    return std::nullopt;
  }
  Replay& run = *open_;
  run.push_input(replay_input_of(game.input));
  run.updates += 1;
  if (run.updates % run.checkpoint_interval == 0) {
    run.checkpoints.push_back(checkpoint_of(session_state_hash(game)));
  }
  if (game.state == GameState::playing) {
    if (run.updates >= max_updates_) {
      open_.reset();
      given_up_ = true;
    }
    return std::nullopt;
  }
  run.result = game.state == GameState::victory ? RunResult::victory : RunResult::gameover;
  run.score = game.score;
  run.final_hash = session_state_hash(game);
  std::optional<Replay> done = std::move(open_);
  // Moving from an optional leaves it engaged, so without this reset no next run would open.
  open_.reset();
  return done;
}

}  // namespace vellicor
