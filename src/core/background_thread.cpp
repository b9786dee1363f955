#include "core/background_thread.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vellicor {

void lower_this_thread_priority() {
#if defined(__linux__)
  // On Linux a nice value belongs to one thread, named by its kernel id. Failing is harmless: the
  // work only runs at the frame thread's priority then.
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  (void)::setpriority(PRIO_PROCESS, tid, 19);
#endif
}

}  // namespace vellicor
