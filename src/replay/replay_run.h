// Re-simulating a replay: a session fed the recorded input from the recorded generator, checked
// against the record as it goes. Verifying runs it to the end as fast as it can; watching takes
// one step per frame and draws the session in between.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/random.h"
#include "input/action_frame.h"
#include "replay/replay_file.h"
#include "session/vellicor_game.h"

namespace vellicor {

// A replay's held bits as the session's input, one update per call; nothing is held past the
// end. The session's bindings play no part.
class RecordedInput final : public InputSource {
 public:
  explicit RecordedInput(const Replay& replay) : replay_(replay) {}
  ActionSet held_actions(const Controls& controls) override;
  // The input word of the update last served (0 before the first).
  ReplayInput last() const { return last_; }

 private:
  const Replay& replay_;
  std::size_t run_ = 0;            // index into replay_.runs
  std::uint32_t used_in_run_ = 0;  // updates already served from that run
  ReplayInput last_ = 0;
};

// Makes the session a replay plays in (the story session, over a profile kept in memory), from
// the input and the generator it must use.
using ReplaySessionMaker =
    std::function<std::unique_ptr<VellicorGame>(InputSource& input, Random& rng)>;

// What re-simulating found.
struct ReplayCheck {
  bool matches = false;
  GameState state = GameState::playing;  // the re-simulated session's at the end
  std::int64_t score = 0;
  std::uint32_t updates = 0;  // updates re-simulated
  // The first update known to differ from the record (a checkpoint, a press, the end), and the
  // last checkpoint that still matched (0: none yet); empty while everything matches.
  std::optional<std::uint32_t> differs_by;
  std::uint32_t matched_at = 0;
  std::string detail;  // what differed, one phrase; empty when it matches
};

class ReplayRun {
 public:
  // Makes the session, then sets the generator to the recorded state: whatever making the
  // session drew (the sound bank's noise) came before the run, as it did when it was recorded.
  ReplayRun(const Replay& replay, const ReplaySessionMaker& make);

  // One update of the session, then the checks of that update. Does nothing once done().
  void step();
  // Every recorded update has been re-simulated, or the session ended before the record did.
  bool done() const { return done_; }
  std::uint32_t updates() const { return updates_; }  // re-simulated so far
  VellicorGame& session() { return *session_; }
  const Replay& replay() const { return replay_; }
  // The outcome so far; final once done().
  ReplayCheck check() const;

 private:
  void differ(const std::string& detail);
  // " (it matched at update N)": the last checkpoint that matched, for a difference found after it.
  std::string last_match() const;

  const Replay& replay_;
  Random rng_;
  RecordedInput input_;
  std::unique_ptr<VellicorGame> session_;
  std::uint32_t updates_ = 0;
  std::size_t next_checkpoint_ = 0;
  std::uint32_t matched_at_ = 0;
  std::optional<std::uint32_t> differs_by_;
  std::string detail_;
  bool done_ = false;
};

// Re-simulates the whole replay as fast as possible.
ReplayCheck verify_replay(const Replay& replay, const ReplaySessionMaker& make);

// "victory, score 30125, 1452 updates".
std::string describe_end(GameState state, std::int64_t score, std::uint32_t updates);
// The same for a recorded run, with its level when it is not a NORMAL story run: "... on
// TEMPEST", "... on NORMAL, practice from wave 10".
std::string describe_end(const Replay& replay);

}  // namespace vellicor
