// What emscripten's C library declares but does not implement, for the shared code that calls
// it. Each fails the way the call fails on a kernel without the feature, which the callers
// already accept.
#include <sys/prctl.h>

#include <cerrno>

// The frame clock asks for a finer timer slack; a browser has no such setting.
extern "C" int prctl(int, ...) {
  errno = EINVAL;
  return -1;
}
