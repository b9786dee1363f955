#include "app/runtime_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace vellicor {

namespace {

constexpr const char* PROFILE_NAME = "profile.json";

// Can this process make files in `dir`? access() asks with the real ids, which are this game's
// (it is never set-uid), and answers false on a read-only mount too.
bool writable_dir(const std::filesystem::path& dir) {
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool writable_regular_file(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), W_OK) == 0;
}

bool regular_file(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool entry_exists(const std::filesystem::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0;
}

std::filesystem::path home_from_passwd() {
  // getpwuid_r: nothing else in the program looks users up, but a fixed buffer keeps this safe.
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

}  // namespace

std::filesystem::path app_base_dir() {
  // /proc/self/exe is the running executable with every symbolic link resolved.
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) {
    // No procfs: fall back to the working directory rather than failing to start.
    return std::filesystem::weakly_canonical(std::filesystem::current_path(error), error);
  }
  return std::filesystem::weakly_canonical(exe, error).parent_path();
}

DataLocation locate_data(const std::filesystem::path& exe_dir, const char* xdg_data_home,
                         const char* home) {
  const std::filesystem::path beside = exe_dir / PROFILE_NAME;
  const bool portable = regular_file(exe_dir / PORTABLE_MARKER);
  if (portable && writable_dir(exe_dir)) return {exe_dir, beside, {}, false};

  // The XDG base directory rules: a relative value is invalid and ignored.
  std::filesystem::path base;
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') {
    base = xdg_data_home;
  } else if (home != nullptr && home[0] == '/') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else if (portable) {
    return {exe_dir, beside, {}, false};
  } else {
    return {};
  }
  DataLocation location{base / "vellicor", base / "vellicor" / PROFILE_NAME, {}, true};
  if (!portable) return location;
  if (writable_regular_file(beside)) {
    location.profile = beside;
  } else if (entry_exists(beside)) {
    location.seed = beside;
  }
  return location;
}

const DataLocation& data_location() {
  static const DataLocation location = [] {
    const char* home = std::getenv("HOME");
    std::string from_passwd;
    if (home == nullptr || home[0] == '\0') {
      from_passwd = home_from_passwd().string();
      home = from_passwd.c_str();
    }
    return locate_data(app_base_dir(), std::getenv("XDG_DATA_HOME"), home);
  }();
  return location;
}

std::filesystem::path data_dir() {
  return data_location().dir;
}

bool make_directories(const std::filesystem::path& dir) {
  std::filesystem::path at;
  for (const std::filesystem::path& part : dir) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
      // A folder that is there already counts, whatever error mkdir gives for it: emscripten's
      // file systems answer EINVAL or ENOENT for "/".
      std::error_code there;
      if (!std::filesystem::is_directory(at, there)) return false;
    }
  }
  std::error_code error;
  return std::filesystem::is_directory(dir, error);
}

std::filesystem::path replays_folder(const std::filesystem::path& profile_path) {
  // An in-memory profile (no path) has no folder: nothing is recorded beside it.
  if (profile_path.empty()) return {};
  // The game's own profile: the data folder, which may hold the replays even where the profile
  // is a shared file beside the executable. Anyone else's (tests, tools): beside that profile.
  if (profile_path == data_location().profile) return data_dir() / "replays";
  return profile_path.parent_path() / "replays";
}

}  // namespace vellicor
