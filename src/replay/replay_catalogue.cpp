#include "replay/replay_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

#include "core/background_thread.h"
#include "replay/replay_store.h"

namespace vellicor {

namespace {

// Updates stepped between two looks at the stop flag, and without a thread between two looks at
// the clock (a few hundred microseconds of re-simulation).
constexpr int VERIFY_CHUNK = 500;
constexpr int IN_PLACE_CHUNK = 20;

}  // namespace

// The name test has to come first: substr throws when it starts past the end of a short name.
std::string replay_name_time(const std::string& name) {
  if (!score_in_replay_name(name)) return "";
  // YYYYMMDD-HHMMSS-...
  return name.substr(0, 4) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2) + " " +
         name.substr(9, 2) + ":" + name.substr(11, 2);
}

std::string replay_length_text(std::uint64_t updates) {
  // Part seconds are dropped: 3,900 updates are 65 seconds, "1:05", and so are 3,959.
  const std::uint64_t seconds = updates / 60;
  char text[32];
  if (seconds >= 3600) {
    // 223,380 updates are 3,723 seconds, so "1:02:03".
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  return text;
}

ReplayCatalogue::ReplayCatalogue(std::filesystem::path dir, RunMaker make_run, Threading threading)
    : dir_(std::move(dir)), make_run_(std::move(make_run)) {
  in_place_ = threading == Threading::in_place;
  if (in_place_) return;
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    in_place_ = true;  // no threads here: poll() does the work
  }
}

ReplayCatalogue::~ReplayCatalogue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::uint64_t ReplayCatalogue::revision() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return revision_;
}

bool ReplayCatalogue::listed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return listed_;
}

std::vector<ReplayListing> ReplayCatalogue::listings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return listings_;
}

// The pointer holds only while the lock does, since remove() may then erase or shift the listings.
ReplayListing* ReplayCatalogue::find(const std::string& name) {
  for (ReplayListing& l : listings_) {
    if (l.name == name) return &l;
  }
  return nullptr;
}

void ReplayCatalogue::remove(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = std::find_if(listings_.begin(), listings_.end(),
                                 [&](const ReplayListing& l) { return l.name == name; });
    if (it == listings_.end()) return;
    listings_.erase(it);
    removals_.push_back(name);
    ++revision_;
  }
  wake_.notify_all();
}

void ReplayCatalogue::poll() {
  if (in_place_) work_in_place();
  std::optional<Job> done;
  std::shared_ptr<const Replay> next;
  std::string next_name;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (job_ && job_->finished) {
      if (ReplayListing* l = find(job_->name)) {
        l->verdict = job_->run->check().matches ? ReplayListing::Verdict::verified
                                                : ReplayListing::Verdict::differs;
      }
      ++revision_;
      done = std::move(job_);
      job_.reset();
    }
    if (!job_ && all_read_) {
      for (ReplayListing& l : listings_) {
        if (l.verdict != ReplayListing::Verdict::pending) continue;
        if (!l.replay) {
          l.verdict = ReplayListing::Verdict::unreadable;
          ++revision_;
          continue;
        }
        next = l.replay;
        next_name = l.name;
        break;
      }
    }
  }
  done.reset();  // the finished run's session (fonts, sounds) goes on this thread
  if (!next) return;
  // Made here, outside the lock: a session costs a millisecond or so (its sound bank).
  Job job{next, make_run_(*next), next_name, false};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    job_ = std::move(job);
  }
  wake_.notify_all();
}

void ReplayCatalogue::list_folder() {
  namespace fs = std::filesystem;
  std::vector<ReplayListing> found;
  if (!dir_.empty()) {
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      const std::string ext = REPLAY_EXTENSION;
      if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext))
        continue;
      std::error_code tec;
      // An error code of its own: a failed look at one entry skips that entry, where an error in
      // ec would end the loop.
      if (!it->is_regular_file(tec)) continue;
      ReplayListing l;
      l.score = score_in_replay_name(name).value_or(0);
      l.when = replay_name_time(name);
      l.name = std::move(name);
      found.push_back(std::move(l));
    }
  }
  // Newest first: our names begin with the date and time.
  std::sort(found.begin(), found.end(),
            [](const ReplayListing& a, const ReplayListing& b) { return a.name > b.name; });
  std::lock_guard<std::mutex> lock(mutex_);
  listings_ = std::move(found);
  listed_ = true;
  ++revision_;
}

bool ReplayCatalogue::read_next_file() {
  std::string name;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || all_read_) return false;
    // The listings only shrink (a delete) after the folder is listed: the first unread one at or
    // after next_read_ is the next to read.
    while (next_read_ < listings_.size() &&
           listings_[next_read_].read != ReplayListing::Read::pending) {
      ++next_read_;
    }
    if (next_read_ >= listings_.size()) {
      all_read_ = true;
      ++revision_;
      return false;
    }
    name = listings_[next_read_].name;
  }
  ReplayReadResult r = read_replay_file(dir_ / name);
  std::lock_guard<std::mutex> lock(mutex_);
  ReplayListing* l = find(name);
  if (l == nullptr) return true;  // deleted meanwhile
  if (r.replay) {
    l->read = ReplayListing::Read::read;
    l->result = r.replay->result;
    l->level = r.replay->level;
    l->score = r.replay->score;
    l->updates = r.replay->updates;
    l->practice_wave = r.replay->practice_wave;
    l->replay = std::make_shared<const Replay>(std::move(*r.replay));
  } else {
    l->read = ReplayListing::Read::unreadable;
  }
  ++revision_;
  return true;
}

void ReplayCatalogue::remove_file(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(dir_ / name, ec);  // a file already gone is no fault
}

void ReplayCatalogue::work_in_place() {
  using clock = std::chrono::steady_clock;
  const clock::time_point until = clock::now() + IN_PLACE_BUDGET;
  for (;;) {
    std::string removal;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (removals_.empty()) break;
      removal = removals_.front();
      removals_.pop_front();
    }
    remove_file(removal);
  }
  if (!listed()) {
    list_folder();  // one look at the folder: a frame of its own
    return;
  }
  while (clock::now() < until && read_next_file()) {
  }
  ReplayRun* run = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (job_ && !job_->finished) run = job_->run.get();
  }
  if (run == nullptr) return;
  // In small steps, looking at the clock between them: a frame's share of the re-simulation.
  while (!run->done() && clock::now() < until) {
    for (int i = 0; i < IN_PLACE_CHUNK && !run->done(); ++i) run->step();
  }
  if (run->done()) {
    std::lock_guard<std::mutex> lock(mutex_);
    job_->finished = true;
  }
}

void ReplayCatalogue::work() {
  lower_this_thread_priority();  // the frames come first, also on a machine with one core free
  list_folder();
  while (read_next_file()) {
  }
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !removals_.empty() || (job_ && !job_->finished); });
    if (stop_) return;
    if (!removals_.empty()) {
      const std::string name = removals_.front();
      removals_.pop_front();
      lock.unlock();
      remove_file(name);
      lock.lock();
      continue;
    }
    // The frame thread leaves an unfinished job alone, so its run is this thread's to step.
    ReplayRun& run = *job_->run;
    lock.unlock();
    bool stopped = false;
    while (!run.done() && !stopped) {
      for (int i = 0; i < VERIFY_CHUNK && !run.done(); ++i) run.step();
      std::lock_guard<std::mutex> look(mutex_);
      stopped = stop_;
    }
    lock.lock();
    if (stopped) return;
    job_->finished = true;
  }
}

}  // namespace vellicor
