// The replays folder as the records screen lists it, read on a thread of its own so that no
// frame waits for the disk: the folder is listed, then every file read, then every run
// re-simulated to see whether it still verifies, newest first. Deleting a file goes through the
// same thread.
//
// A session's fonts and sounds belong to the frame thread (the font registry and the mixer are
// not shared between threads), so the runs to verify are made there, one at a time in poll(),
// and only stepped on the catalogue's thread, silently; poll() also takes each finished one back
// and destroys it there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "replay/replay_file.h"
#include "replay/replay_run.h"

namespace vellicor {

struct ReplayListing {
  enum class Read { pending, read, unreadable };
  enum class Verdict { pending, verified, differs, unreadable };

  std::string name;  // the file's name in the folder
  // From a name of ours ("20261218-174502-00023703.vrep"): "2026-12-18 17:45"; "" otherwise.
  std::string when;
  Read read = Read::pending;
  Verdict verdict = Verdict::pending;
  // Once read:
  RunResult result = RunResult::gameover;
  Level level = Level::normal;  // the file's, so NORMAL only once read
  std::int64_t score = 0;       // the name's score until the file is read
  std::uint32_t updates = 0;
  std::optional<int> practice_wave;  // a practice run: the wave it began at (0-based)
  std::shared_ptr<const Replay> replay;
};

// "2026-12-18 17:45" for a replay name of ours, "" for any other.
std::string replay_name_time(const std::string& name);
// A run's length as the list shows it: "1:05" (minutes and seconds at 60 updates a second),
// "1:02:03" past an hour.
std::string replay_length_text(std::uint64_t updates);

class ReplayCatalogue {
 public:
  // Makes the run a replay is verified in (on the frame thread; it is stepped elsewhere).
  using RunMaker = std::function<std::unique_ptr<ReplayRun>(const Replay&)>;

  enum class Threading { own_thread, in_place };
  // Starts listing `dir` at once; an empty path lists nothing. Where no thread can be started
  // (the page's build has none), or when asked for `in_place`, the same work is done by poll()
  // on the frame thread instead, in slices of at most IN_PLACE_BUDGET a frame.
  ReplayCatalogue(std::filesystem::path dir, RunMaker make_run,
                  Threading threading = Threading::own_thread);
  static constexpr std::chrono::microseconds IN_PLACE_BUDGET{2000};
  // Stops the thread (a verification in progress stops within a few hundred updates).
  ~ReplayCatalogue();
  ReplayCatalogue(const ReplayCatalogue&) = delete;
  ReplayCatalogue& operator=(const ReplayCatalogue&) = delete;

  // Once a frame, on the frame thread: takes back a finished verification, hands on the next
  // (and, without a thread, does the next slice of the work).
  void poll();
  bool in_place() const { return in_place_; }
  // Changes whenever the listings do.
  std::uint64_t revision() const;
  // The folder has been listed (the listings may still be pending).
  bool listed() const;
  // Newest first (by name, which begins with the date and time).
  std::vector<ReplayListing> listings() const;
  // Takes `name` off the list now and removes the file on the catalogue's thread.
  void remove(const std::string& name);
  const std::filesystem::path& dir() const { return dir_; }

 private:
  struct Job {
    std::shared_ptr<const Replay> replay;  // the run refers to it
    std::unique_ptr<ReplayRun> run;
    std::string name;
    bool finished = false;
  };
  void work();
  void work_in_place();
  void list_folder();
  // Reads the next listed file not read yet; false when there was none (or the catalogue stops).
  bool read_next_file();
  void remove_file(const std::string& name);
  ReplayListing* find(const std::string& name);  // with the lock held

  const std::filesystem::path dir_;
  const RunMaker make_run_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<ReplayListing> listings_;
  std::uint64_t revision_ = 0;
  bool listed_ = false;
  bool all_read_ = false;
  bool stop_ = false;
  std::deque<std::string> removals_;
  std::optional<Job> job_;     // handed to the thread by poll(), back to poll() when finished
  std::size_t next_read_ = 0;  // the listing read_next_file() looks at first
  bool in_place_ = false;
  std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace vellicor
