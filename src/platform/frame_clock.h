// Paces the frame loop: at most `fps` frames a second, from a high-resolution timer.
#pragma once

#include <cstdint>

namespace vellicor {

class FrameClock {
 public:
  explicit FrameClock(int fps);
  // Waits until the next frame is due (sleeping most of the wait, then a short final wait).
  // Deadlines advance by exactly one period, so there is no drift; a late frame starts the next
  // one at once and the schedule restarts from now.
  void tick();

 private:
  std::int64_t period_ns_;
  std::int64_t next_ns_ = 0;  // 0 until the first tick
};

}  // namespace vellicor
