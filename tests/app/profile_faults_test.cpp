// Saves when a system call fails: the temporary file refused with a given errno, or the cut of
// an in-place rewrite failing. The failures come from definitions of open and ftruncate in this
// test program, which the loader prefers to the C library's; they pass every other call on. Its
// own executable: nothing else may have its calls failed.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/profile_store.h"
#include "support/headless.h"

namespace {

int fail_temp_with = 0;       // the errno for opening a temporary file; 0: no failure
bool fail_ftruncate = false;  // every ftruncate fails (EIO)
int ftruncate_calls = 0;

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int open_or_fail(const char* name, const char* path, int flags, mode_t mode) {
  if (fail_temp_with != 0 && std::strstr(path, ".tmp-") != nullptr) {
    errno = fail_temp_with;
    return -1;
  }
  using Open = int (*)(const char*, int, ...);
  static const Open open_fn = real<Open>("open");
  static const Open open64_fn = real<Open>("open64");
  return (std::strcmp(name, "open") == 0 ? open_fn : open64_fn)(path, flags, mode);
}

int ftruncate_or_fail(const char* name, int fd, off_t length) {
  ++ftruncate_calls;
  if (fail_ftruncate) {
    errno = EIO;
    return -1;
  }
  using Ftruncate = int (*)(int, off_t);
  return real<Ftruncate>(name)(fd, length);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  return open_or_fail("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  return open_or_fail("open64", path, flags, mode);
}

extern "C" int ftruncate(int fd, off_t length) {
  return ftruncate_or_fail("ftruncate", fd, length);
}

extern "C" int ftruncate64(int fd, off_t length) {
  return ftruncate_or_fail("ftruncate64", fd, length);
}

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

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

TEST(ProfileFaults, OnlyARefusedTemporaryFileFallsBackToAnInPlaceRewrite) {
  struct Case {
    int error;
    bool in_place;
  };
  // Permissions or a read-only mount: the file itself may still be writable. A full disk (no
  // blocks, or no inodes) or a quota: the in-place write would be the next to run out of room.
  const Case cases[] = {{EACCES, true},  {EPERM, true},   {EROFS, true},
                        {ENOSPC, false}, {EDQUOT, false}, {EIO, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    TempDir dir;
    const fs::path path = dir.file("profile.json");
    const std::string old_text = profile_text(with_scores(300, 200));
    write_file(path, old_text);
    const ino_t before = inode_of(path);
    ProfileStore store(path);
    store.data = with_scores(4500, 4000);
    fail_temp_with = c.error;
    ::testing::internal::CaptureStderr();
    const bool saved = store.save();
    const std::string said = ::testing::internal::GetCapturedStderr();
    fail_temp_with = 0;
    EXPECT_EQ(saved, c.in_place);
    EXPECT_EQ(read_file(path), c.in_place ? profile_text(with_scores(4500, 4000)) : old_text);
    EXPECT_EQ(inode_of(path), before);
    EXPECT_EQ(said.find("cannot save") != std::string::npos, !c.in_place) << said;
  }
}

TEST(ProfileFaults, AnInPlaceRewriteWhoseCutFailsStillLeavesTheNewProfile) {
  TempDir dir;
  const fs::path path = dir.file("profile.json");
  ProfileRecord old = with_scores(300, 200);
  old["controls"]["taunt"] = ProfileRecord::array({std::string(500, 'x')});  // longer: a cut
  write_file(path, profile_text(old));
  fail_ftruncate = true;
  ftruncate_calls = 0;
  const bool rewritten = rewrite_in_place(path, profile_text(with_scores(4500, 4000)));
  fail_ftruncate = false;
  EXPECT_TRUE(rewritten);  // the text is there; only blanks follow it
  EXPECT_GT(ftruncate_calls, 0);
  EXPECT_EQ(read_file(path).size(), profile_text(old).size());
  EXPECT_EQ(ProfileStore(path).data, with_scores(4500, 4000));
}

}  // namespace
}  // namespace vellicor
