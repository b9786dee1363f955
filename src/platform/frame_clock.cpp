#include "platform/frame_clock.h"

namespace vellicor {

FrameClock::FrameClock(int fps) : period_ns_(1000000000LL / fps) {}
void FrameClock::tick() {}  // TODO(platform)

}  // namespace vellicor
