// ProfileStore against the file system as it is found: files that are not profiles (a FIFO, a
// link to a device, a huge file), a folder shared read-only with a writable file, symbolic
// links, permission bits, bests raised by another copy of the game since the record was read,
// and the sweep of stale temporary files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/profile_store.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::as_ordinary_user;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

ProfileRecord with_scores(std::int64_t high, std::int64_t best) {
  ProfileRecord r = default_profile();
  r["high_score"] = high;
  r["story_best"] = best;
  return r;
}

// Runs `body` in a child that SIGALRM ends after `seconds`: a load that blocks or reads without
// end fails the test instead of hanging it. True when the child returned true in time.
template <typename F>
bool within_seconds(unsigned seconds, F body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(seconds);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A valid profile with a high score of 5, padded by spaces to exactly `size` bytes.
std::string valid_profile_of_size(std::size_t size) {
  std::string text = "{\"high_score\": 5}";
  text.insert(text.size() - 1, size - text.size(), ' ');
  return text;
}

TEST(ProfileFiles, WhatIsNotARegularFileOfAtMostOneMebibyteGivesTheDefaults) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& path);
    bool loads;  // true: the high score of 5 comes through
  };
  const Case cases[] = {
      {"a FIFO nobody writes to", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, false},
      {"a symbolic link to /dev/zero",
       [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, false},
      {"a 200 MB file",
       [](const fs::path& p) {
         write_file(p, "{\"high_score\": 5}");
         fs::resize_file(p, 200u << 20);  // sparse: costs no disk
       },
       false},
      {"a profile of 1 MiB + 1 byte",
       [](const fs::path& p) { write_file(p, valid_profile_of_size(MAX_PROFILE_BYTES + 1)); },
       false},
      {"a profile of exactly 1 MiB",
       [](const fs::path& p) { write_file(p, valid_profile_of_size(MAX_PROFILE_BYTES)); }, true},
      {"a symbolic link to a profile",
       [](const fs::path& p) {
         write_file(p.parent_path() / "real.json", "{\"high_score\": 5}");
         fs::create_symlink("real.json", p);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path path = dir.file("profile.json");
    c.make(path);
    // Loading, the read-back of the save and the next start within two seconds; the old loader
    // blocked on the FIFO for ever and read /dev/zero until memory ran out. Not a directory: the
    // save replaced whatever it was (or wrote through the link to the profile) with the record.
    const bool replaced = std::string(c.what) != "a directory";
    EXPECT_TRUE(within_seconds(2, [&] {
      ProfileStore store(path);
      if (store.data != with_scores(c.loads ? 5 : 0, 0)) return false;
      store.data["high_score"] = 9;
      store.save();
      return ProfileStore(path).data["high_score"] == (replaced ? 9 : 0);
    }));
    // The device stays a device.
    struct stat zero {};
    ASSERT_EQ(::stat("/dev/zero", &zero), 0);
    EXPECT_TRUE(S_ISCHR(zero.st_mode));
  }
}

TEST(ProfileFiles, AReadOnlyFolderWithAWritableFileIsRewrittenInPlace) {
  TempDir dir;
  const fs::path path = dir.file("profile.json");
  // The old file longer than the new text: the rewrite must not leave its tail.
  ProfileRecord old = with_scores(300, 200);
  old["controls"]["taunt"] = ProfileRecord::array({std::string(500, 'x')});
  write_file(path, profile_text(old));
  fs::permissions(path, fs::perms(0666));
  fs::permissions(dir.path(), fs::perms(0555));
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  ProfileRecord expected = with_scores(4500, 200);
  EXPECT_TRUE(as_ordinary_user([&] {
    // The premise: no file can be made in the folder.
    const int probe = ::open(dir.file("probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (probe >= 0) {
      std::fprintf(stderr, "the folder can be written\n");
      return false;
    }
    ProfileStore store(path);
    store.data = expected;
    store.save();
    return true;
  }));
  fs::permissions(dir.path(), fs::perms(0755));
  EXPECT_EQ(read_file(path), profile_text(expected));
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"profile.json"});
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a new one
  EXPECT_EQ(after.st_mode & 07777, 0666u);
}

TEST(ProfileFiles, ASymbolicLinkIsSavedThroughAndStaysALink) {
  struct Case {
    const char* what;
    const char* link_to;  // relative to the profile's folder; "ABS" for an absolute path
    bool chain;           // a link to a link to the file
  };
  const Case cases[] = {
      {"a relative link", "../elsewhere/real.json", false},
      {"an absolute link", "ABS", false},
      {"a chain of two links", "../elsewhere/real.json", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directories(dir.file("game"));
    fs::create_directories(dir.file("elsewhere"));
    const fs::path path = dir.file("game") / "profile.json";
    const fs::path real = dir.file("elsewhere") / "real.json";
    write_file(real, profile_text(with_scores(700, 600)));
    fs::permissions(real, fs::perms(0640));
    const fs::path link_target = std::string(c.link_to) == "ABS" ? real : fs::path(c.link_to);
    if (c.chain) {
      fs::create_symlink(link_target, dir.file("game") / "middle.json");
      fs::create_symlink("middle.json", path);
    } else {
      fs::create_symlink(link_target, path);
    }

    ProfileStore store(path);
    EXPECT_EQ(store.data["high_score"], 700);
    store.data["high_score"] = 900;
    store.save(Durability::Synced);
    store.data["high_score"] = 950;
    store.save(Durability::Buffered);

    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(read_file(real), profile_text(with_scores(950, 600)));
    EXPECT_EQ(mode_of(real), 0640u);
    EXPECT_EQ(entries(dir.file("elsewhere")), std::vector<std::string>{"real.json"});
    EXPECT_EQ(ProfileStore(path).data["high_score"], 950);
  }

  // A link whose file is not there yet: the save makes the file and the link stays.
  TempDir dir;
  fs::create_symlink("real.json", dir.file("profile.json"));
  ProfileStore store(dir.file("profile.json"));
  store.save();
  EXPECT_TRUE(fs::is_symlink(dir.file("profile.json")));
  EXPECT_EQ(read_file(dir.file("real.json")), profile_text(default_profile()));
}

TEST(ProfileFiles, ASaveKeepsTheFilesPermissionBits) {
  for (const unsigned mode : {0600u, 0640u, 0664u, 0444u}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const fs::path path = dir.file("profile.json");
    write_file(path, profile_text(default_profile()));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ProfileStore store(path);
    store.data["high_score"] = 12;
    store.save();
    EXPECT_EQ(mode_of(path), mode);
    EXPECT_EQ(ProfileStore(path).data["high_score"], 12);
  }
}

TEST(ProfileFiles, StaleTemporaryFilesAreSweptAtStartNotAtEverySave) {
  TempDir dir;
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);  // reaped: its id names no process now
  const std::string stale = "profile.json.tmp-" + std::to_string(dead) + "-0";

  write_file(dir.file(stale), "{\"high");
  ProfileStore store(dir.file("profile.json"));
  EXPECT_FALSE(fs::exists(dir.file(stale)));  // swept when the store starts

  // One left while the game runs (another copy killed mid-save) waits for the next start: a
  // save lists no folder.
  write_file(dir.file(stale), "{\"high");
  store.save();
  store.save(Durability::Synced);
  EXPECT_TRUE(fs::exists(dir.file(stale)));
  ProfileStore next_start(dir.file("profile.json"));
  EXPECT_FALSE(fs::exists(dir.file(stale)));

  // Through a link, the folder swept is the one the temporary files are made in.
  TempDir other;
  fs::create_symlink(other.file("real.json"), dir.file("linked.json"));
  const std::string stale_there = "real.json.tmp-" + std::to_string(dead) + "-3";
  write_file(other.file(stale_there), "{");
  ProfileStore linked(dir.file("linked.json"));
  EXPECT_FALSE(fs::exists(other.file(stale_there)));
}

TEST(ProfileFiles, ASaveNeverWritesABestBelowTheFilesOwn) {
  struct Case {
    const char* what;
    const char* on_disk;         // the file's text at the moment of the save
    ProfileRecord high;          // the record's "high_score" ...
    ProfileRecord written_high;  // ... and what the file must hold after the save
  };
  const Case cases[] = {
      {"a higher integer wins", R"({"high_score": 20545})", 765, 20545},
      {"a real is cut toward zero", R"({"high_score": 20545.9})", 765, 20545},
      {"a lower value gives way", R"({"high_score": 100})", 765, 765},
      {"an equal value leaves the record's own form", R"({"high_score": 765.0})", 765.5, 765.5},
      {"a file value that is not a number counts for nothing", R"({"high_score": "lots"})", 5, 5},
      {"a record value that is not a number counts as 0", R"({"high_score": 300})", "lots", 300},
      {"a negative file value", R"({"high_score": -50})", "lots", "lots"},
      {"no such key in the file", R"({"volume": 1})", 5, 5},
      {"a damaged file holds nothing", R"({"high_score": 99999)", 5, 5},
      {"no file", "", 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path path = dir.file("profile.json");
    ProfileStore store(path);  // loaded before the file changes, as a second copy of the game
    if (c.on_disk[0] != '\0') write_file(path, c.on_disk);
    store.data["high_score"] = c.high;
    store.data["volume"] = 0.25;  // everything else as the record has it
    store.save();
    ProfileRecord expected = default_profile();
    expected["high_score"] = c.written_high;
    expected["volume"] = 0.25;
    EXPECT_EQ(read_file(path), profile_text(expected));
    EXPECT_EQ(store.data, expected);  // the record holds what was written
  }

  // story_best the same way, and both at once.
  TempDir dir;
  const fs::path path = dir.file("profile.json");
  ProfileStore store(path);
  write_file(path, profile_text(with_scores(20545, 18000)));
  store.data = with_scores(765, 765);
  store.save(Durability::Synced);
  EXPECT_EQ(read_file(path), profile_text(with_scores(20545, 18000)));
  store.data = with_scores(30000, 765);
  store.save();
  EXPECT_EQ(read_file(path), profile_text(with_scores(30000, 18000)));
}

}  // namespace
}  // namespace vellicor
