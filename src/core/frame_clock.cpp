#include "core/frame_clock.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <sys/prctl.h>

namespace vellicor {

namespace {

constexpr std::int64_t NS_PER_S = 1000000000LL;
// The kernel may delay a sleeping thread's wake-up by its timer slack (50 us by default) to
// batch wake-ups; the pacing thread asks for 1 us. There is no busy wait at the end of a sleep
// (it would cost up to 0.9 % of a core at 60 frames a second): a wake-up that comes late counts
// in the frame's cost, and the learnt lead covers it, so the frame still presents on time.
// Measured (bench/writer_bench.cpp): the sleeps end within a tenth of a ms; a wake-up later
// than that is the thread kept waiting for its core by other work (the run queue), which a
// spin would not shorten.
constexpr unsigned long TIMER_SLACK_NS = 1000;

class MonotonicTime final : public TimeSource {
 public:
  std::int64_t now_ns() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * NS_PER_S + ts.tv_nsec;
  }
  // Resumes after signals.
  void sleep_until_ns(std::int64_t deadline_ns) override {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline_ns / NS_PER_S);
    ts.tv_nsec = static_cast<long>(deadline_ns % NS_PER_S);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  }
};

}  // namespace

// Stateless, so one serves every clock.
TimeSource& monotonic_time() {
  static MonotonicTime time;
  return time;
}

FrameClock::FrameClock(int fps, TimeSource* time)
    : time_(time != nullptr ? *time : monotonic_time()),
      period_ns_(NS_PER_S / (fps > 0 ? fps : 1)),
      lead_ns_(period_ns_),
      next_lead_ns_(period_ns_) {
  // For the thread that makes the clock, which is the one that ticks it. Failure only costs
  // precision.
  prctl(PR_SET_TIMERSLACK, TIMER_SLACK_NS, 0, 0, 0);
}

void FrameClock::wait_for_latch(InputWaiter* early) {
  std::int64_t now = time_.now_ns();
  if (due_ns_ == 0) {
    // The first frame: at once, due a period from now.
    due_ns_ = now + period_ns_;
    latch_ns_ = now;
    return;
  }
  const std::int64_t latch = due_ns_ - next_lead_ns_;
  if (early != nullptr && now < latch) {
    // Never before the frame's own period begins: one frame per period.
    const std::int64_t begins = due_ns_ - period_ns_;
    if (now < begins) time_.sleep_until_ns(begins);
    for (now = time_.now_ns(); now < latch; now = time_.now_ns()) {
      if (early->wait_for_input(latch - now)) {
        latch_ns_ = time_.now_ns();
        return;
      }
      // The waiter's resolution: sleep the rest. `now` keeps the time before this wait, so a
      // waiter that came back late (past the latch) is a late wake-up like a sleep's: counted
      // from the planned latch, in the frame's cost, for the lead to cover.
      if (latch - time_.now_ns() < 1000000) break;
    }
  }
  if (now < latch) time_.sleep_until_ns(latch);
  latch_ns_ = std::max(latch, now);
}

void FrameClock::frame_presented() {
  const std::int64_t done = time_.now_ns();
  const std::int64_t cost = done - latch_ns_;
  learn(cost);
  // When this frame took its input, or was to: an early input does not count, so the next frame
  // keeps its place on the grid.
  const std::int64_t began = std::max(latch_ns_, due_ns_ - next_lead_ns_);
  last_due_ns_ = due_ns_;
  const bool overran = done > due_ns_;
  // A frame whose successor could not read its input until more than a period after its latch
  // was due is a stall: the grid restarts from now (the next frame at once) instead of rushing
  // through one frame for every missed period. Anything less keeps the grid (absolute
  // deadlines, no drift), so a late wake-up on a busy machine does not lower the rate.
  const std::int64_t next_latch = due_ns_ + period_ns_ - lead_ns_;
  if (done - next_latch >= period_ns_) {
    due_ns_ = done + period_ns_;
  } else {
    due_ns_ += period_ns_;
  }
  std::int64_t lead = lead_ns_;
  if (cost_count_ < COST_WARM_UP) {
    lead = period_ns_;
  } else if (overran) {
    lead = std::clamp(cost + LEAD_MARGIN_NS, lead_ns_, period_ns_);
  }
  // A lead that falls moves the next present later by as much (the end of the warm-up, the
  // frame after an overrun, costly frames leaving the window, the grid restarted after a
  // stall): the next frame takes its input no later than a period and LEAD_FALL_NS after this
  // one, so that the schedule itself never stretches a gap between presents by more.
  next_lead_ns_ = std::clamp(due_ns_ - (began + period_ns_ + LEAD_FALL_NS), lead, period_ns_);
}

void FrameClock::wait_until_due() {
  if (time_.now_ns() < last_due_ns_) time_.sleep_until_ns(last_due_ns_);
}

void FrameClock::learn(std::int64_t cost_ns) {
  costs_[static_cast<size_t>(cost_next_)] = std::max<std::int64_t>(0, cost_ns);
  cost_next_ = (cost_next_ + 1) % COST_WINDOW;
  cost_count_ = std::min(cost_count_ + 1, COST_WINDOW);
  std::array<std::int64_t, COST_WINDOW> sorted = costs_;
  const auto end = sorted.begin() + cost_count_;
  const auto rank = sorted.begin() + (cost_count_ - 1) * COST_PERMILLE / 1000;
  std::nth_element(sorted.begin(), rank, end);
  lead_ns_ = std::clamp(*rank + LEAD_MARGIN_NS, LEAD_MIN_NS, period_ns_);
}

}  // namespace vellicor
