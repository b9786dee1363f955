/*
 * Feeds a replay's input words to a new session, one update at a time, and compares what comes out
 * with the record: presses on each update, a state hash at checkpoints, then result, score and
 * full hash at the end. A difference doesn't stop the run; only the first is kept, and stepping
 * goes on until the recorded update count is reached or the session ends early. The replay is held
 * by reference, so it must outlive the run.
 */
#include "replay/replay_run.h"

#include "session/state_hash.h"

namespace vellicor {

namespace {

GameState state_of(RunResult result) {
  return result == RunResult::victory ? GameState::victory : GameState::gameover;
}

const char* state_name(GameState state) {
  switch (state) {
    case GameState::victory:
      return "victory";
    case GameState::gameover:
      return "gameover";
    case GameState::playing:
      break;
  }
  return "still playing";
}

}  // namespace

ActionSet RecordedInput::held_actions(const Controls&) {
  // A loop, so runs of length 0 are skipped as well. With runs of 2 and 1 updates, calls one and
  // two serve the first, call three the second, and call four finds nothing left.
  while (run_ < replay_.runs.size() && used_in_run_ >= replay_.runs[run_].length) {
    ++run_;
    used_in_run_ = 0;
  }
  if (run_ >= replay_.runs.size()) {
    last_ = 0;
    return ActionSet{};
  }
  ++used_in_run_;
  last_ = replay_.runs[run_].input;
  return ActionSet::from_bits(static_cast<std::uint8_t>(last_ & 0xFF));
}

ReplayRun::ReplayRun(const Replay& replay, const ReplaySessionMaker& make)
    : replay_(replay), rng_(1), input_(replay), session_(make(input_, rng_)) {
  // Seed 1 only serves while the session is made; this replaces it before the first update.
  rng_.set_state(replay.start);
}

std::string ReplayRun::last_match() const {
  if (matched_at_ > 0) return " (it matched at update " + std::to_string(matched_at_) + ")";
  return " (no checkpoint before it)";
}

void ReplayRun::differ(const std::string& detail) {
  if (differs_by_) return;  // the first difference is the one worth reporting
  differs_by_ = updates_;
  detail_ = detail;
}

void ReplayRun::step() {
  if (done_) return;
  // The update must ask for its held actions exactly once: a second request would use up the next
  // recorded update's input.
  session_->update();
  ++updates_;
  VellicorGame& game = *session_;
  // The presses the session derived must be the recorded ones: the edge rules are part of the run.
  const auto recorded_presses = static_cast<std::uint8_t>(input_.last() >> 8);
  if (game.input.pressed.bits() != recorded_presses) {
    differ("the presses differ at update " + std::to_string(updates_));
  }
  if (updates_ % replay_.checkpoint_interval == 0 &&
      next_checkpoint_ < replay_.checkpoints.size()) {
    if (checkpoint_of(session_state_hash(game)) == replay_.checkpoints[next_checkpoint_]) {
      // After a difference this stays put, even if a later checkpoint agrees again.
      if (!differs_by_) matched_at_ = updates_;
    } else {
      differ("the state differs by update " + std::to_string(updates_) +
             (matched_at_ > 0 ? last_match() : " (the first checkpoint)"));
    }
    ++next_checkpoint_;
  }
  const bool ended = game.state != GameState::playing;
  if (updates_ < replay_.updates) {
    if (ended) {
      differ("the run ended at update " + std::to_string(updates_) + ", the record at " +
             std::to_string(replay_.updates));
      done_ = true;
    }
    return;
  }
  // With 130 updates and an interval of 60, checkpoints cover 60 and 120; the last ten rest on
  // their presses and this end check.
  done_ = true;
  if (!ended) {
    differ("the run goes on past update " + std::to_string(updates_) + ", where the record ends");
  } else if (game.state != state_of(replay_.result) || game.score != replay_.score) {
    differ("the end differs at update " + std::to_string(updates_) + last_match());
  } else if (session_state_hash(game) != replay_.final_hash) {
    differ("the final state differs at update " + std::to_string(updates_) + last_match());
  }
}

ReplayCheck ReplayRun::check() const {
  ReplayCheck c;
  c.state = session_->state;
  c.score = session_->score;
  c.updates = updates_;
  c.differs_by = differs_by_;
  c.matched_at = matched_at_;
  c.detail = detail_;
  // A run still in progress doesn't count as matching, even with no difference so far.
  c.matches = done_ && !differs_by_;
  return c;
}

ReplayCheck verify_replay(const Replay& replay, const ReplaySessionMaker& make) {
  ReplayRun run(replay, make);
  while (!run.done()) run.step();
  return run.check();
}

std::string describe_end(GameState state, std::int64_t score, std::uint32_t updates) {
  return std::string(state_name(state)) + ", score " + std::to_string(score) + ", " +
         std::to_string(updates) + " updates";
}

std::string describe_end(const Replay& replay) {
  // NORMAL's story line is the one every replay had before levels.
  const std::string end = describe_end(state_of(replay.result), replay.score, replay.updates);
  if (replay.practice_wave) {
    return end + " on " + level_name(replay.level) + ", practice from wave " +
           std::to_string(*replay.practice_wave + 1);
  }
  return replay.level == Level::normal ? end : end + " on " + level_name(replay.level);
}

}  // namespace vellicor
