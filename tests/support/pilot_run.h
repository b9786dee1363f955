// One whole story run flown by a pilot (support/autoplay.h) on a level, headless: what the level
// table (docs/levels.md) and the level tests measure.
#pragma once

#include <cstdint>

#include "session/levels.h"
#include "support/autoplay.h"

namespace vellicor::testing {

struct PilotResult {
  bool won = false;
  int updates = 0;  // updates played, the one that ended the run included
  std::int64_t score = 0;
  int wave = 0;  // waves reached, 1 to 10
  int hp = 0;    // the ship's at the end
};

// The story on `level` from generator `seed`, flown by `style` until it ends or `max_updates`
// have passed (then it counts as lost). No profile on disk, no window, no sound output.
PilotResult fly_story(PilotStyle style, Level level, std::uint64_t seed,
                      int max_updates = 60 * 60 * 20);

}  // namespace vellicor::testing
