// Records runs as the application plays them: the generator before a run's first update, every
// update's input, a state checkpoint every REPLAY_CHECKPOINT_INTERVAL updates and the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/random.h"
#include "replay/replay_file.h"
#include "session/vellicor_game.h"

namespace vellicor {

// The input word a replay stores for the update the session has just made (its `input`).
ReplayInput replay_input_of(const ActionFrame& frame);

class RunRecorder {
 public:
  // `build` goes into every replay (the program's --version line). A run longer than
  // `max_updates` is given up (the reader's bound; tests pass a small one).
  explicit RunRecorder(std::string build, std::uint32_t max_updates = REPLAY_MAX_UPDATES)
      : build_(std::move(build)), max_updates_(max_updates) {}

  // Right before game.update(): opens a run when none is open and the session is playing, so a
  // run starts at a new session's first update and at the first update after a reset in place.
  // The generator is taken as it stands now.
  void before_update(const VellicorGame& game, const Random& rng);
  // Right after game.update(): appends that update's input and, every interval, a checkpoint.
  // When the update ended the run (victory or game over) the record is closed and returned. A
  // run past max_updates is given up (played on, not recorded); the next run is recorded again.
  std::optional<Replay> after_update(const VellicorGame& game);
  // The session was dropped (Escape) or replaced: an open run is thrown away.
  void drop() {
    open_.reset();
    given_up_ = false;
  }

  bool recording() const { return open_.has_value(); }

 private:
  std::string build_;
  std::uint32_t max_updates_;
  std::optional<Replay> open_;
  bool given_up_ = false;  // the current run passed the bound: nothing until the next run
};

}  // namespace vellicor
