#include "core/file_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "core/background_thread.h"

namespace vellicor {

struct FileWriter::Shared {
  std::mutex mutex;
  std::condition_variable work;  // a job was posted, or the writer is stopping
  std::condition_variable done;  // a job finished
  std::deque<std::function<void()>> queue;
  std::size_t unfinished = 0;  // queued plus running
  bool stopping = false;
  bool no_thread = false;  // none could be started: jobs run on the caller's thread
  std::thread thread;

  void serve() {
    // File work is never urgent: on a machine with one free core it would otherwise take its
    // share of the frame thread's time, and a frame would wait for a disk after all.
    lower_this_thread_priority();
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      work.wait(lock, [&] { return stopping || !queue.empty(); });
      if (queue.empty()) return;  // stopping, and everything has run
      std::function<void()> job = std::move(queue.front());
      queue.pop_front();
      lock.unlock();
      try {
        job();
      } catch (...) {
        // A job reports its own failures; one that throws costs only itself.
      }
      job = nullptr;  // what it held goes before it counts as done
      lock.lock();
      --unfinished;
      done.notify_all();
    }
  }
};

FileWriter::FileWriter() : shared_(std::make_shared<Shared>()) {}

FileWriter::~FileWriter() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->work.notify_all();
  if (!shared_->thread.joinable()) return;
  if (abandoned_) {
    shared_->thread.detach();  // it holds `shared_` itself and ends when the queue is empty
  } else {
    shared_->thread.join();
  }
}

void FileWriter::post(std::function<void()> job) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  if (!shared_->thread.joinable() && !shared_->no_thread) {
    // Started before the job is queued: until this lock goes it waits for work. The thread keeps
    // the queue alive for as long as it runs, even past an abandoned writer.
    try {
      shared_->thread = std::thread([shared = shared_] { shared->serve(); });
    } catch (const std::system_error&) {
      shared_->no_thread = true;
    }
  }
  if (shared_->no_thread) {
    // No thread to be had (the browser's build has none; or the system has none left): the job
    // runs here and now, as saves did before there was a writer. The files are the same; only
    // the frame that hands it over is longer.
    lock.unlock();
    try {
      job();
    } catch (...) {
      // As on the thread: a job reports its own failures.
    }
    return;
  }
  shared_->queue.push_back(std::move(job));
  ++shared_->unfinished;
  shared_->work.notify_one();
}

void FileWriter::flush() {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->done.wait(lock, [&] { return shared_->unfinished == 0; });
}

bool FileWriter::flush_for(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  return shared_->done.wait_for(lock, limit, [&] { return shared_->unfinished == 0; });
}

std::size_t FileWriter::pending() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->unfinished;
}

void FileWriter::abandon() {
  abandoned_ = true;
}

}  // namespace vellicor
