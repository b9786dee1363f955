#include "platform/frame_clock.h"

#include <cerrno>
#include <ctime>

#include <sys/prctl.h>

namespace vellicor {

namespace {

constexpr std::int64_t NS_PER_S = 1000000000LL;
// The last part of a wait is not slept: a wake-up from the kernel's timer can come this much
// late (timer slack ~50 us plus scheduling), so the final stretch is waited out on the clock.
// Kept short, since it burns the CPU: 150 us of a 16.7 ms frame is 0.9 % of a core. No
// sched_yield in it: on a busy machine a yield can hand the core away for a whole time slice.
constexpr std::int64_t SPIN_NS = 150000;
// The kernel may delay a sleeping thread's wake-up by its timer slack (50 us by default) to
// batch wake-ups; the pacing thread asks for 1 us so the short final wait stays enough.
constexpr unsigned long TIMER_SLACK_NS = 1000;

std::int64_t now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * NS_PER_S + ts.tv_nsec;
}

// Sleeps until the monotonic clock reads `deadline_ns`, resuming after signals.
void sleep_until(std::int64_t deadline_ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadline_ns / NS_PER_S);
  ts.tv_nsec = static_cast<long>(deadline_ns % NS_PER_S);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace

FrameClock::FrameClock(int fps) : period_ns_(NS_PER_S / (fps > 0 ? fps : 1)) {
  // For the thread that makes the clock, which is the one that ticks it. Failure only costs
  // precision.
  prctl(PR_SET_TIMERSLACK, TIMER_SLACK_NS, 0, 0, 0);
}

void FrameClock::tick() {
  const std::int64_t now = now_ns();
  if (next_ns_ == 0) {
    // First frame: the schedule starts with the frame just finished.
    next_ns_ = now + period_ns_;
  } else if (now >= next_ns_) {
    // Late: the next frame starts at once. A frame that is less than a period late keeps the
    // schedule (its successor is due on the old grid), so a late wake-up on a busy machine does
    // not lower the rate. After a longer stall the schedule restarts from now rather than
    // rushing through frames to catch up with every missed deadline.
    if (now - next_ns_ < period_ns_) {
      next_ns_ += period_ns_;
    } else {
      next_ns_ = now + period_ns_;
    }
    return;
  }
  // Absolute deadlines: oversleeping one frame does not push the later ones back (no drift).
  if (next_ns_ - now > SPIN_NS) sleep_until(next_ns_ - SPIN_NS);
  while (now_ns() < next_ns_) {
    // spin: at most SPIN_NS, more only when the sleep itself woke late
  }
  next_ns_ += period_ns_;
}

}  // namespace vellicor
