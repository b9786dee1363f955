#include "core/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <system_error>

namespace vellicor {

namespace {

constexpr std::string_view TEMP_MARK = ".tmp-";

bool write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool process_alive(long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno == EPERM;  // exists, belongs to someone else
}

bool sync_directory(const std::filesystem::path& dir) {
  const std::string d = dir.empty() ? std::string(".") : dir.string();
  const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           Durability durability, int* no_temp) {
  std::string temp;
  if (no_temp != nullptr) *no_temp = 0;
  try {
    const std::filesystem::path dir = path.parent_path();
    const std::string name = path.filename().string();
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A unique name in the same directory. O_EXCL: two writers in one process, or a name left
    // from before, never share a file.
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
      const std::string candidate =
          (dir / (name + std::string(TEMP_MARK) + std::to_string(::getpid()) + "-" +
                  std::to_string(attempt)))
              .string();
      fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        temp = candidate;
      } else if (errno != EEXIST) {
        if (no_temp != nullptr) *no_temp = errno;
        return false;  // directory not writable, or gone: nothing was created
      }
    }
    if (fd < 0) {
      // Every name is taken: temporary files of this process id left by earlier runs (in a pid
      // namespace the game is always pid 1) that are not yet old enough to be swept.
      if (no_temp != nullptr) *no_temp = EEXIST;
      errno = EEXIST;
      return false;
    }

    // A file kept private stays so; a failure here costs the bits, not the write.
    if (replacing) ::fchmod(fd, old.st_mode & 07777);
    bool ok = write_all(fd, bytes);
    if (ok && durability == Durability::Synced) ok = ::fsync(fd) == 0;
    // close reports delayed write errors on some file systems.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temp.c_str(), path.string().c_str()) == 0;
    if (!ok) {
      ::unlink(temp.c_str());
      return false;
    }
    // The rename itself reaches the disk with the directory.
    if (durability == Durability::Synced) sync_directory(dir);
    return true;
  } catch (...) {
    if (!temp.empty()) ::unlink(temp.c_str());
    return false;
  }
}

bool rewrite_in_place(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    try {
      const auto old_size = static_cast<std::size_t>(st.st_size);
      // The room for a longer text is taken first, by blanks after the old text: on a full disk
      // (or past a size limit) that write stops part-way and leaves the old text followed by
      // blanks, which still reads as the old one, instead of the new text cut short. Blanks
      // rather than posix_fallocate, which grows the file with zero bytes: a kill between the
      // reservation and the overwrite would leave text that is no longer JSON.
      if (bytes.size() > old_size) {
        const std::string blanks(bytes.size() - old_size, ' ');
        if (::lseek(fd, static_cast<off_t>(old_size), SEEK_SET) < 0 || !write_all(fd, blanks)) {
          // Give back what was taken; the old text is whole either way.
          (void)::ftruncate(fd, static_cast<off_t>(old_size));
          ::close(fd);
          return false;
        }
      }
      // The new text over the old, padded with blanks to the old length: the file's size does
      // not change, so this write needs no new room.
      std::string padded(bytes);
      if (old_size > padded.size()) padded.append(old_size - padded.size(), ' ');
      ok = ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, padded);
      // A cut that fails leaves the new text followed by blanks: still the new profile.
      if (ok) (void)::ftruncate(fd, static_cast<off_t>(bytes.size()));
      if (ok) ok = ::fsync(fd) == 0;
    } catch (...) {
      ok = false;  // out of memory for the padded copy: nothing was written
    }
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

void remove_stale_temps(const std::filesystem::path& dir,
                        const std::function<bool(std::string_view base)>& is_ours) {
  namespace fs = std::filesystem;
  const long self = static_cast<long>(::getpid());
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const std::string entry = it->path().filename().string();
    const std::size_t mark = entry.rfind(TEMP_MARK);
    if (mark == std::string::npos || !is_ours(std::string_view(entry).substr(0, mark))) continue;
    const std::string rest = entry.substr(mark + TEMP_MARK.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos) continue;
    long pid = 0;
    bool digits = true;
    for (std::size_t i = 0; i < dash; ++i) {
      if (rest[i] < '0' || rest[i] > '9' || pid > 100000000) {
        digits = false;
        break;
      }
      pid = pid * 10 + (rest[i] - '0');
    }
    if (!digits) continue;
    // This process's own id is alive by definition, so only age clears those: a save under way
    // is seconds old, while in a pid namespace (the game always pid 1) an earlier run killed
    // mid-save left the same id.
    bool stale = pid != self && !process_alive(pid);
    if (!stale) {
      std::error_code tec;
      const auto written = fs::last_write_time(it->path(), tec);
      stale = !tec && fs::file_time_type::clock::now() - written > std::chrono::minutes(10);
    }
    if (stale) {
      std::error_code rec;
      fs::remove(it->path(), rec);
    }
  }
}

}  // namespace vellicor
