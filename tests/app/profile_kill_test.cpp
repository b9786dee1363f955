// A game killed (SIGKILL) at any moment while it saves never leaves a damaged profile.json: the
// file always holds, byte for byte, one of the records that were saved, and temporary files of
// killed saves do not pile up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/profile_store.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

int temp_files(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind("profile.json.tmp-", 0) == 0) ++n;
  }
  return n;
}

TEST(ProfileKill, KilledSavesNeverLeaveADamagedFile) {
  testing::TempDir dir;
  const fs::path path = dir.file("profile.json");

  // Records of different lengths, so a torn or mixed write could not pass for one of them. The
  // same bests in all: a save never writes a best below the file's, so lower ones would be
  // raised and the file would hold a record that was never given.
  std::vector<ProfileRecord> records;
  std::vector<std::string> texts;
  for (int k = 0; k < 6; ++k) {
    ProfileRecord r = default_profile();
    r["high_score"] = 1005;
    r["story_best"] = 5;
    r["volume"] = k / 8.0;
    r["controls"]["pad"] = ProfileRecord::array();
    for (int i = 0; i < k * 40; ++i) r["controls"]["pad"].push_back("key " + std::to_string(i));
    texts.push_back(profile_text(r));
    records.push_back(std::move(r));
  }

  std::mt19937 rng(20261218);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  constexpr int TRIALS = 250;
  int killed_mid_save = 0;
  bool file_seen = false;
  for (int trial = 0; trial < TRIALS; ++trial) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      ProfileStore store(path);
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      for (unsigned n = static_cast<unsigned>(trial);; ++n) {
        store.data = records[n % records.size()];
        store.save(n % 4 == 0 ? Durability::Synced : Durability::Buffered);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "trial " << trial;

    // At most the killed save's own temporary file: the next start sweeps it (counted before
    // the ProfileStore below starts, which sweeps).
    const int temps = temp_files(dir.path());
    ASSERT_LE(temps, 1) << "trial " << trial;
    killed_mid_save += temps;

    // Until a first save completes there is no file; once there is one, it stays.
    if (!fs::exists(path)) {
      ASSERT_FALSE(file_seen) << "trial " << trial << ": profile.json vanished";
    } else {
      file_seen = true;
      const std::string bytes = testing::read_file(path);
      ASSERT_NE(std::find(texts.begin(), texts.end(), bytes), texts.end())
          << "trial " << trial << ": profile.json is not a saved record:\n"
          << bytes;
      EXPECT_EQ(ProfileStore(path).data, ProfileRecord::parse(bytes));
    }
  }
  // The kills did land inside saves, between the temporary file's creation and its rename.
  EXPECT_GT(killed_mid_save, 0);

  const ProfileStore next_start(path);
  EXPECT_EQ(temp_files(dir.path()), 0);
}

}  // namespace
}  // namespace vellicor
