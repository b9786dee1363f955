// The replays folder: every run that ended in victory or game over leaves a file there, named by
// when it ended and its score; the newest REPLAYS_KEPT and the best-scoring story run are kept.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/atomic_file.h"
#include "replay/replay_file.h"

namespace vellicor {

constexpr std::size_t REPLAYS_KEPT = 100;

// "20261218-174502-00023703.vrep": the local date and time `when`, then the score with at least
// eight digits.
std::string replay_file_name(std::time_t when, std::int64_t score);

// The score a replay's file name carries, or nothing for a name that is not one of ours (a file
// the player put there, renamed or copied in). Only names of this form are ever removed.
std::optional<std::int64_t> score_in_replay_name(std::string_view name);

// Writes `replay` into `dir` (made when missing) under replay_file_name, with "-2", "-3", ...
// before the extension when the name is taken, through the crash-safe write; then prunes the
// folder. The new file's path, or nothing when it could not be written (the folder is then as it
// was, apart from pruning). Never throws.
std::optional<std::filesystem::path> store_replay(const std::filesystem::path& dir,
                                                  const Replay& replay, std::time_t when,
                                                  Durability durability = Durability::Buffered);

// Keeps the `keep` newest replays (by the date and time in their names) and always the
// best-scoring story run (the earliest, when several share the best score; a practice run never
// is it, whatever its score); removes the other files
// named like replays, and temporary files that a killed write left. Never throws.
void prune_replays(const std::filesystem::path& dir, std::size_t keep = REPLAYS_KEPT);

}  // namespace vellicor
