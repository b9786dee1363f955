// A gate a thread waits at until another opens it: for tests that hold the file writer's thread
// as a disk that has not answered yet.
#pragma once

#include <condition_variable>
#include <mutex>

namespace vellicor::testing {

class Gate {
 public:
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }
  void open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace vellicor::testing
