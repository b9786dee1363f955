// Which saves reach the disk: the fsync calls of the whole process, counted by a definition of
// fsync in this test program, which the loader prefers to the C library's. It passes every call
// on, and notes the path the descriptor stands for. Its own executable: nothing else here may
// have its fsyncs counted.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/story_session.h"
#include "core/file_writer.h"
#include "support/headless.h"

namespace {

std::vector<std::string>& synced_paths() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

extern "C" int fsync(int fd) {
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  synced_paths().push_back(n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?");
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  return real != nullptr ? real(fd) : 0;
}

namespace vellicor {
namespace {

using vellicor::testing::Headless;

// The fsyncs since the last call: how many named the profile's folder, and how many a file
// in it (the temporary file that is then renamed over profile.json).
struct Synced {
  int folder = 0;
  int file = 0;
};
Synced take_synced(const std::filesystem::path& profile) {
  const std::string folder = std::filesystem::canonical(profile.parent_path()).string();
  Synced s;
  for (const std::string& p : synced_paths()) {
    if (p == folder) {
      ++s.folder;
    } else if (p.rfind(folder + "/profile.json", 0) == 0) {
      ++s.file;
    }
  }
  synced_paths().clear();
  return s;
}

TEST(ProfileSync, OnlyTheEndOfRunSaveSyncsTheFileAndItsFolder) {
  Headless h;
  ProfileStore profile(h.profile_path());
  SessionGame game(h.screen, h.input, h.rng, profile);
  take_synced(h.profile_path());

  // A record award: saved at once, but buffered.
  game.add_score(500, 640, 400, "TEST");
  ASSERT_EQ(game.high_score, 500);
  Synced s = take_synced(h.profile_path());
  EXPECT_EQ(s.file, 0);
  EXPECT_EQ(s.folder, 0);

  // The run's end: one save, forced to the disk with its directory entry.
  game.player.hp = 0;
  game.update();
  ASSERT_TRUE(game.finished);
  s = take_synced(h.profile_path());
  EXPECT_EQ(s.file, 1);
  EXPECT_EQ(s.folder, 1);

  for (int i = 0; i < 10; ++i) game.update();  // the game over stands: no more saves
  s = take_synced(h.profile_path());
  EXPECT_EQ(s.file, 0);
  EXPECT_EQ(s.folder, 0);
}

TEST(ProfileSync, ARunsEndSaveStaysSyncedWhenALaterSaveTakesItsPlaceOnTheWriter) {
  Headless h;
  FileWriter writer;
  ProfileStore profile(h.profile_path(), &writer);
  // The writer's thread is held, as by a slow disk, while two saves are handed over.
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  writer.post([&] {
    std::unique_lock<std::mutex> lock(mutex);
    opened.wait(lock, [&] { return open; });
  });
  take_synced(h.profile_path());
  profile.data["story_best"] = 300;
  ASSERT_TRUE(profile.save(Durability::Synced));  // the run's end
  profile.data["high_score"] = 400;
  ASSERT_TRUE(profile.save(Durability::Buffered));  // one more award, merged into it
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
  }
  opened.notify_all();
  profile.wait_for_saves();
  const Synced s = take_synced(h.profile_path());
  EXPECT_EQ(s.file, 1);
  EXPECT_EQ(s.folder, 1);
  const ProfileStore saved(h.profile_path());
  EXPECT_EQ(profile_int(saved.data, "story_best", -1), 300);
  EXPECT_EQ(profile_int(saved.data, "high_score", -1), 400);
}

}  // namespace
}  // namespace vellicor
