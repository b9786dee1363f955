// What a save must never destroy: another user's profile that this one cannot read, a damaged
// profile (kept aside before the first save over it), the old text when the disk fills during an
// in-place rewrite, and the sweep of temporary files by age (this process's own id too: in a
// pid namespace every run is pid 1) without reaching a save that is under way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/profile_store.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::as_ordinary_user;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

bool check(bool ok, const std::string& what) {
  if (!ok) std::fprintf(stderr, "not as expected: %s\n", what.c_str());
  return ok;
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

ProfileRecord with_scores(std::int64_t high, std::int64_t best) {
  ProfileRecord r = default_profile();
  r["high_score"] = high;
  r["story_best"] = best;
  return r;
}

ino_t inode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(ProfileKeep, AnotherUsersUnreadableProfileIsNeverReplaced) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms(0777));  // a folder the player can write
  const fs::path path = dir.file("profile.json");
  const std::string theirs = profile_text(with_scores(50000, 50000));
  write_file(path, theirs);
  // Root's private file, seen by "nobody"; the tests' own user cannot read a mode-000 file.
  fs::permissions(path, fs::perms(::geteuid() == 0 ? 0600 : 0000));
  const ino_t before = inode_of(path);

  EXPECT_TRUE(as_ordinary_user([&] {
    ::testing::internal::CaptureStderr();
    bool saved = false;
    {
      ProfileStore store(path);
      if (!check(store.data == default_profile(), "the defaults are played")) return false;
      store.data = with_scores(10, 10);
      saved = store.save() || store.save(Durability::Synced);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    return check(!saved, "no save reports success") &&
           check(count_of(said, "vellicor: ") == 1 && count_of(said, "without saving") == 1,
                 "said once on stderr: " + said);
  }));
  fs::permissions(path, fs::perms(0600));
  EXPECT_EQ(read_file(path), theirs);
  EXPECT_EQ(inode_of(path), before);  // not renamed over either
  EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "profile.json");
}

TEST(ProfileKeep, ADamagedProfileIsKeptAsideBeforeTheFirstSaveOverIt) {
  const std::string good = profile_text(with_scores(50000, 40000));
  std::string trailing_comma = good;
  trailing_comma.insert(trailing_comma.rfind('}'), ",");
  std::string too_large = good;
  too_large.append(MAX_PROFILE_BYTES, ' ');  // valid JSON, but no profile is that large
  struct Case {
    const char* what;
    std::string bytes;  // profile.json at start ("" for none)
    bool damaged;
  };
  const Case cases[] = {
      {"a trailing comma from a hand edit", trailing_comma, true},
      {"a list at the top", "[1, 2]", true},
      {"cut short", good.substr(0, good.size() / 2), true},
      {"a byte-order mark", "\xEF\xBB\xBF" + good, true},
      {"larger than any profile", too_large, true},
      {"a good profile", good, false},
      {"an empty object", "{}", false},
      {"no file", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path path = dir.file("profile.json");
    const fs::path aside = dir.file("profile.json.damaged");
    if (!c.bytes.empty()) write_file(path, c.bytes);
    write_file(aside, "an older damaged profile");  // the newest is the one kept

    ::testing::internal::CaptureStderr();
    ProfileStore store(path);
    // Nothing moves at start-up: a run that never saves leaves the files as they were.
    EXPECT_EQ(read_file(path), c.bytes);
    EXPECT_EQ(store.notice().empty(), !c.damaged);
    store.data["high_score"] = 120;
    EXPECT_TRUE(store.save());
    store.data["high_score"] = 130;
    EXPECT_TRUE(store.save(Durability::Synced));
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(read_file(aside), c.damaged ? c.bytes : "an older damaged profile");
    // A good file's own best stays (a save never lowers it); otherwise the record's.
    EXPECT_EQ(ProfileStore(path).data["high_score"], c.bytes == good ? 50000 : 130);
    EXPECT_EQ(count_of(said, "profile.json.damaged") > 0, c.damaged) << said;
    EXPECT_EQ(count_of(said, "kept the damaged"), c.damaged ? 1 : 0) << said;
  }
}

TEST(ProfileKeep, ADamagedProfileIsKeptBesideTheFileALinkNames) {
  TempDir dir;
  fs::create_directory(dir.file("elsewhere"));
  const fs::path real = dir.file("elsewhere") / "real.json";
  write_file(real, "{\"high_score\": 5,}");
  fs::create_symlink(real, dir.file("profile.json"));
  ProfileStore store(dir.file("profile.json"));
  EXPECT_NE(store.notice().find("real.json.damaged"), std::string::npos) << store.notice();
  EXPECT_TRUE(store.save());
  EXPECT_EQ(read_file(dir.file("elsewhere") / "real.json.damaged"), "{\"high_score\": 5,}");
  EXPECT_TRUE(fs::is_symlink(dir.file("profile.json")));
  EXPECT_EQ(read_file(real), profile_text(default_profile()));
}

TEST(ProfileKeep, ADamagedProfileThatCannotBeMovedAsideIsNotWrittenOver) {
  // A read-only folder with a writable file: the only save left is in place, over the file.
  TempDir dir;
  const fs::path path = dir.file("profile.json");
  const std::string damaged = "{\"high_score\": 50000, \"story_best\": 40000,}";
  write_file(path, damaged);
  fs::permissions(path, fs::perms(0666));
  fs::permissions(dir.path(), fs::perms(0555));
  EXPECT_TRUE(as_ordinary_user([&] {
    ProfileStore store(path);
    store.data["high_score"] = 10;
    return check(!store.save() && !store.save(), "no save");
  }));
  fs::permissions(dir.path(), fs::perms(0755));
  EXPECT_EQ(read_file(path), damaged);
  EXPECT_FALSE(fs::exists(dir.file("profile.json.damaged")));
}

TEST(ProfileKeep, AProfileMendedByAnotherCopyBeforeTheSaveIsNotMovedAside) {
  TempDir dir;
  const fs::path path = dir.file("profile.json");
  write_file(path, "{\"high_score\": 5,}");
  ProfileStore store(path);
  write_file(path, profile_text(with_scores(7000, 6000)));  // another copy saved meanwhile
  store.data = with_scores(100, 100);
  EXPECT_TRUE(store.save());
  EXPECT_FALSE(fs::exists(dir.file("profile.json.damaged")));
  EXPECT_EQ(read_file(path), profile_text(with_scores(7000, 6000)));  // its bests kept too
}

// The disk fills while an in-place rewrite grows the file: RLIMIT_FSIZE stops the write at the
// same byte a full disk would (3,671 bytes of profile became 4,096 bytes of cut JSON).
TEST(ProfileKeep, AFullDiskDuringAnInPlaceRewriteLeavesTheOldProfile) {
  TempDir dir;
  const fs::path path = dir.file("profile.json");
  ProfileRecord old = with_scores(50000, 40000);
  old["controls"]["taunt"] = ProfileRecord::array({std::string(3500, 'x')});
  const std::string old_text = profile_text(old);
  ASSERT_LT(old_text.size(), 4096u);
  write_file(path, old_text);
  fs::permissions(path, fs::perms(0666));
  fs::permissions(dir.path(), fs::perms(0555));  // no temporary file: the save goes in place
  EXPECT_TRUE(as_ordinary_user([&] {
    ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return check(false, "setrlimit");
    ProfileStore store(path);
    store.data["controls"]["taunt"] = ProfileRecord::array({std::string(4500, 'y')});
    ::testing::internal::CaptureStderr();
    const bool saved = store.save(Durability::Synced);
    const std::string said = ::testing::internal::GetCapturedStderr();
    return check(!saved, "the save reports its failure") &&
           check(count_of(said, "cannot save") == 1, "said on stderr: " + said);
  }));
  fs::permissions(dir.path(), fs::perms(0755));
  EXPECT_EQ(ProfileStore(path).data, old);  // every best and binding still there
  EXPECT_EQ(read_file(path).substr(0, old_text.size()), old_text);
}

TEST(ProfileKeep, TemporaryFilesAreSweptByAgeThisProcessesOwnIdIncluded) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const auto old_age = std::chrono::minutes(20);
  struct Case {
    const char* what;
    long pid;
    bool old;
    bool swept;
  };
  const Case cases[] = {
      // A save of this process under way, as its temporary file is written.
      {"this process's own, fresh", static_cast<long>(::getpid()), false, false},
      // A run killed mid-save with the same id: every run of a pid namespace is pid 1.
      {"this process's own id, old", static_cast<long>(::getpid()), true, true},
      {"a live writer's, fresh", 1, false, false},
      {"a live id, old (reused)", 1, true, true},
      {"a process that is gone", static_cast<long>(dead), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path temp = dir.file("profile.json.tmp-" + std::to_string(c.pid) + "-0");
    write_file(temp, "{\"high");
    if (c.old) fs::last_write_time(temp, fs::file_time_type::clock::now() - old_age);
    remove_stale_temps(dir.path(), [](std::string_view base) { return base == "profile.json"; });
    EXPECT_EQ(fs::exists(temp), !c.swept);
  }
}

// Sixteen recent temporary files with this process's id (runs of a pid namespace killed
// mid-save, too young to sweep) take every name a save can make: the save must still reach the
// file, here in place.
TEST(ProfileKeep, ASaveWithEveryTemporaryNameTakenStillReachesTheFile) {
  TempDir dir;
  const fs::path path = dir.file("profile.json");
  write_file(path, profile_text(with_scores(100, 100)));
  ProfileStore store(path);
  for (int n = 0; n < 16; ++n)
    write_file(dir.file("profile.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n)),
               "{");
  store.data = with_scores(900, 800);
  EXPECT_TRUE(store.save());
  EXPECT_EQ(read_file(path), profile_text(with_scores(900, 800)));
}

}  // namespace
}  // namespace vellicor
