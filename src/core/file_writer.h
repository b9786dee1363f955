// One thread for the program's file work (the profile's saves, the replays), so that no frame
// ever waits for a disk. Jobs run one at a time in the order they were posted: a run's profile
// save lands before its replay, and a later save of the profile always after an earlier one.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace vellicor {

class FileWriter {
 public:
  FileWriter();
  // Waits for every job posted, unless abandon() was called: then the thread is left to finish
  // (or be cut off by the process's exit) on its own, and nothing here waits.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Queues `job` behind every job posted before it; never waits for the disk. The thread starts
  // with the first job. A job must own what it touches (copies, shared pointers): it may still
  // run after its poster is gone. Whatever it throws is dropped.
  void post(std::function<void()> job);
  // Waits until every job posted so far has run (for tests, and the exit).
  void flush();
  // Waits at most `limit` for that; true when nothing is left to run.
  bool flush_for(std::chrono::milliseconds limit);
  // Jobs posted and not yet finished (the one running included).
  std::size_t pending() const;
  // The exit gave up waiting: the destructor leaves the thread running, detached. Its jobs own
  // their data, so they stay valid; what is left undone is lost like a save cut off by a crash
  // (the old files whole). The caller then ends the process without running static destructors,
  // which a job might still use (see VellicorApp::writes_abandoned).
  void abandon();
  bool abandoned() const { return abandoned_; }

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;  // the queue; the thread holds it too
  bool abandoned_ = false;
};

}  // namespace vellicor
