// The run the title plays as its demo: the player's best stored replay, or the one the game ships
// with (the stored story win, built into the binary at build time).
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "replay/replay_file.h"

namespace vellicor {

// The shipped run's bytes and the run itself (it always reads: a build whose copy does not is
// caught by the tests).
std::string_view shipped_demo_bytes();
std::optional<Replay> shipped_demo_replay();

// The best of the story runs named like ours in `dir` (the runs the game stored; a practice run
// is never the demo), judged by what
// each file holds, never by its name (a file renamed or copied in may carry any score there):
// the highest score as read, a victory before a game over of the same score, then the earliest
// (the names begin with the date and time). A file that does not read is passed over; nothing
// when none reads. Every file is read: file work, for a thread other than the frame's. `stop`,
// once set, ends the look before the next file (with nothing).
std::optional<Replay> best_stored_replay(const std::filesystem::path& dir,
                                         const std::atomic<bool>* stop = nullptr);

// best_stored_replay on a thread of its own, started at once, so that a folder of a hundred runs
// on a slow disk never holds up a frame. With no thread to be had (the browser's build has none,
// or the system none left) it finds nothing, and the shipped run plays.
class BestRunLookup {
 public:
  explicit BestRunLookup(std::filesystem::path dir);
  // Never waits for the disk: a look still reading is told to stop and ends by itself.
  ~BestRunLookup();
  BestRunLookup(const BestRunLookup&) = delete;
  BestRunLookup& operator=(const BestRunLookup&) = delete;

  bool finished() const;
  // The run found, once finished, and only once; nothing before then, or when none reads.
  std::optional<Replay> take();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;  // also the thread's, which may outlive this object
};

}  // namespace vellicor
