// A slow disk for benchmarks, loaded with LD_PRELOAD: every write() and pwrite() to a regular
// file, every fsync() and fdatasync() and every rename() takes SLOW_IO_MS milliseconds (default
// 50) longer than it would, then does what it would. Writes to pipes, sockets and terminals (the
// X connection, stderr) are left alone: they are not file work. SLOW_IO_COUNT, when set, names a
// file that gets, when the process ends, the number of calls slowed and how many of them the
// process's first thread made (the game's frame thread).
//
// Reads from regular files, read() and pread(), are slowed too once the program has called
// slow_io_slow_reads(1), which also starts the counts afresh: a program finds it with dlsym (and
// runs the same without the shim), so that it starts up (its fonts) at the disk's own pace.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long slowed = 0;
long slowed_first_thread = 0;
int slow_reads = 0;  // set by slow_io_slow_reads

void slow_down() {
  static long ms = -1;
  if (ms < 0) {
    const char* text = std::getenv("SLOW_IO_MS");
    ms = text != nullptr ? std::atol(text) : 50;
    if (ms < 0) ms = 0;
  }
  __atomic_add_fetch(&slowed, 1, __ATOMIC_RELAXED);
  if (gettid() == getpid()) __atomic_add_fetch(&slowed_first_thread, 1, __ATOMIC_RELAXED);
  timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

bool is_file(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

template <typename F>
F real_function(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

#define REAL(name, type) static const auto real = real_function<type>(name)

extern "C" {

void slow_io_slow_reads(int on) {
  __atomic_store_n(&slowed, 0, __ATOMIC_RELAXED);
  __atomic_store_n(&slowed_first_thread, 0, __ATOMIC_RELAXED);
  __atomic_store_n(&slow_reads, on, __ATOMIC_RELAXED);
}

ssize_t read(int fd, void* buf, size_t n) {
  REAL("read", ssize_t(*)(int, void*, size_t));
  if (__atomic_load_n(&slow_reads, __ATOMIC_RELAXED) && is_file(fd)) slow_down();
  return real(fd, buf, n);
}

ssize_t pread(int fd, void* buf, size_t n, off_t at) {
  REAL("pread", ssize_t(*)(int, void*, size_t, off_t));
  if (__atomic_load_n(&slow_reads, __ATOMIC_RELAXED) && is_file(fd)) slow_down();
  return real(fd, buf, n, at);
}

ssize_t write(int fd, const void* buf, size_t n) {
  REAL("write", ssize_t(*)(int, const void*, size_t));
  if (is_file(fd)) slow_down();
  return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  REAL("pwrite", ssize_t(*)(int, const void*, size_t, off_t));
  if (is_file(fd)) slow_down();
  return real(fd, buf, n, at);
}

int fsync(int fd) {
  REAL("fsync", int (*)(int));
  slow_down();
  return real(fd);
}

int fdatasync(int fd) {
  REAL("fdatasync", int (*)(int));
  slow_down();
  return real(fd);
}

int rename(const char* from, const char* to) noexcept {
  REAL("rename", int (*)(const char*, const char*));
  slow_down();
  return real(from, to);
}

}  // extern "C"

__attribute__((destructor)) static void report() {
  const char* file = std::getenv("SLOW_IO_COUNT");
  if (file == nullptr) return;
  const long count = __atomic_load_n(&slowed, __ATOMIC_RELAXED);
  const long first = __atomic_load_n(&slowed_first_thread, __ATOMIC_RELAXED);
  std::FILE* out = std::fopen(file, "w");
  if (out == nullptr) return;
  std::fprintf(out, "%ld %ld\n", count, first);
  std::fclose(out);
}
