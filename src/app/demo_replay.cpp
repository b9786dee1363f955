#include "app/demo_replay.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/background_thread.h"
#include "replay/replay_store.h"

namespace vellicor {

extern const unsigned char SHIPPED_DEMO[];
extern const std::size_t SHIPPED_DEMO_SIZE;

std::string_view shipped_demo_bytes() {
  return {reinterpret_cast<const char*>(SHIPPED_DEMO), SHIPPED_DEMO_SIZE};
}

std::optional<Replay> shipped_demo_replay() {
  return decode_replay(shipped_demo_bytes()).replay;
}

namespace {

// `a` is the better demo than `b`, the earlier-named one on a tie (see best_stored_replay).
bool better_run(const Replay& a, const Replay& b) {
  if (a.score != b.score) return a.score > b.score;
  return a.result == RunResult::victory && b.result != RunResult::victory;
}

}  // namespace

std::optional<Replay> best_stored_replay(const std::filesystem::path& dir,
                                         const std::atomic<bool>* stop) {
  namespace fs = std::filesystem;
  if (dir.empty()) return std::nullopt;
  try {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (score_in_replay_name(name)) names.push_back(std::move(name));
    }
    // In date order, so that of runs equal in every other way the earliest is kept.
    std::sort(names.begin(), names.end());
    std::optional<Replay> best;
    for (const std::string& name : names) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) return std::nullopt;
      ReplayReadResult r = read_replay_file(dir / name);
      // A practice run is never the demo: it shows a part of the story, not the player's best run.
      if (r.replay && !r.replay->practice_wave && (!best || better_run(*r.replay, *best)))
        best = std::move(r.replay);
    }
    return best;
  } catch (...) {
    // Out of memory while listing or reading: the shipped run plays instead.
  }
  return std::nullopt;
}

struct BestRunLookup::Shared {
  std::atomic<bool> stop{false};
  mutable std::mutex mutex;
  bool finished = false;
  std::optional<Replay> found;
  std::thread thread;
};

BestRunLookup::BestRunLookup(std::filesystem::path dir) : shared_(std::make_shared<Shared>()) {
  if (dir.empty()) {
    shared_->finished = true;
    return;
  }
  try {
    shared_->thread = std::thread([shared = shared_, dir = std::move(dir)] {
      lower_this_thread_priority();  // the frames come first
      std::optional<Replay> found = best_stored_replay(dir, &shared->stop);
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->found = std::move(found);
      shared->finished = true;
    });
  } catch (const std::system_error&) {
    shared_->finished = true;
  }
}

BestRunLookup::~BestRunLookup() {
  shared_->stop = true;
  if (!shared_->thread.joinable()) return;
  if (finished()) {
    shared_->thread.join();  // it has nothing left to do but return
  } else {
    shared_->thread.detach();  // it holds `shared_` itself and stops before its next file
  }
}

bool BestRunLookup::finished() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->finished;
}

std::optional<Replay> BestRunLookup::take() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (!shared_->finished) return std::nullopt;
  return std::exchange(shared_->found, std::nullopt);
}

}  // namespace vellicor
