#include "core/file_writer.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/newest_save.h"
#include "support/gate.h"

namespace vellicor {
namespace {

using testing::Gate;

TEST(FileWriter, RunsItsJobsOneAtATimeInTheOrderPostedOnAThreadOfItsOwn) {
  FileWriter writer;
  std::vector<int> order;  // touched by the jobs only, read after the flush
  std::atomic<int> running{0};
  std::atomic<int> most_at_once{0};
  std::atomic<int> on_the_caller{0};
  const std::thread::id caller = std::this_thread::get_id();
  for (int i = 0; i < 300; ++i) {
    writer.post([&, i] {
      const int now = ++running;
      if (now > most_at_once) most_at_once = now;
      if (std::this_thread::get_id() == caller) ++on_the_caller;
      order.push_back(i);
      if (i % 7 == 0) std::this_thread::yield();  // give a second worker its chance to overtake
      --running;
    });
  }
  writer.flush();
  EXPECT_EQ(writer.pending(), 0u);
  ASSERT_EQ(order.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(most_at_once, 1);
  EXPECT_EQ(on_the_caller, 0);
}

TEST(FileWriter, PostingNeverWaitsAndTheDestructorWaitsForEveryJobPosted) {
  auto gate = std::make_shared<Gate>();
  bool last_ran = false;
  {
    FileWriter writer;
    writer.post([gate] { gate->wait(); });  // a write the disk is slow to take
    for (int i = 0; i < 5; ++i) writer.post([] {});
    writer.post([&] { last_ran = true; });
    // All handed over while the first is still stuck.
    EXPECT_EQ(writer.pending(), 7u);
    EXPECT_FALSE(writer.flush_for(std::chrono::milliseconds(0)));
    gate->open();
  }
  EXPECT_TRUE(last_ran);
}

TEST(FileWriter, AnAbandonedWriterIsLeftBehindWithItsJobStillRunning) {
  auto gate = std::make_shared<Gate>();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  {
    FileWriter writer;
    writer.post([gate, finished] {
      gate->wait();
      *finished = true;
    });
    writer.abandon();
    EXPECT_TRUE(writer.abandoned());
  }  // returns with the job still held at the gate
  EXPECT_FALSE(*finished);
  gate->open();
  while (!*finished) std::this_thread::yield();  // the detached thread ends it on its own
}

TEST(FileWriter, ItsThreadGivesWayToTheFrameThread) {
#if defined(__linux__)
  const auto own_nice = [] {
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
  };
  const int before = own_nice();
  FileWriter writer;
  int nice = -100;
  writer.post([&] { nice = own_nice(); });
  writer.flush();
  EXPECT_EQ(nice, 19);
  EXPECT_EQ(own_nice(), before) << "the caller's own priority is left alone";
#else
  GTEST_SKIP() << "thread priorities are Linux's here";
#endif
}

TEST(FileWriter, AJobThatThrowsCostsOnlyItself) {
  FileWriter writer;
  bool after = false;
  writer.post([] { throw std::runtime_error("disk on fire"); });
  writer.post([&] { after = true; });
  writer.flush();
  EXPECT_TRUE(after);
}

TEST(NewestSave, ASaveWhileOneWaitsTakesItsPlaceAndOneHandedOverLaterRunsAfterIt) {
  FileWriter writer;
  Gate disk, reached, second_disk;
  std::vector<std::pair<int, Durability>> written;  // by the writer's thread; read after a flush
  NewestSave<int> saves([&](int& state, Durability how) { written.emplace_back(state, how); });
  writer.post([&] { disk.wait(); });
  // Both wait behind the slow disk: one job, with the newest state, synced since one asked.
  EXPECT_TRUE(saves.hand_over(writer, 1, Durability::Synced));
  EXPECT_TRUE(saves.hand_over(writer, 2, Durability::Buffered));
  EXPECT_EQ(writer.pending(), 2u);
  writer.post([&] {
    reached.open();
    second_disk.wait();
  });
  disk.open();
  reached.wait();  // the save has run; the writer is held again
  // Handed over after it ran: a job of their own, behind the held one, buffered as both asked.
  EXPECT_TRUE(saves.hand_over(writer, 3, Durability::Buffered));
  EXPECT_TRUE(saves.hand_over(writer, 4, Durability::Buffered));
  EXPECT_EQ(writer.pending(), 2u);
  second_disk.open();
  writer.flush();
  const std::vector<std::pair<int, Durability>> expected = {{2, Durability::Synced},
                                                            {4, Durability::Buffered}};
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace vellicor
