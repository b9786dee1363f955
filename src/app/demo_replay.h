// The run the title plays as its demo: the player's best stored replay, or the one the game ships
// with (the stored story win, built into the binary at build time).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "replay/replay_file.h"

namespace vellicor {

// The shipped run's bytes and the run itself (it always reads: a build whose copy does not is
// caught by the tests).
std::string_view shipped_demo_bytes();
std::optional<Replay> shipped_demo_replay();

// The best-scoring replay named like ours in `dir` (the earliest of equal scores, the one the
// folder always keeps); the next best when it does not read; nothing when none does. File work:
// called off the frame thread.
std::optional<Replay> best_stored_replay(const std::filesystem::path& dir);

}  // namespace vellicor
