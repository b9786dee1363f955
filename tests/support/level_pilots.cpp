// The level table's measurements: every pilot over a run of seeds on every level, one line per
// run, tab-separated, for scripts/level-table.py to turn into docs/levels.md:
//
//   level  pilot  seed  won  updates  score  wave
//
//   build/level-pilots [--seeds N] [--first SEED] [--level NAME] [--pilot best|no-parry|still]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/pilot_run.h"

using namespace vellicor;
using namespace vellicor::testing;

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // measured without a sound card, and quietly
  int seeds = 20;
  std::uint64_t first = 1;
  std::vector<Level> levels = {Level::normal, Level::tempest, Level::abyss};
  std::vector<PilotStyle> pilots = {PilotStyle::still_shooter, PilotStyle::no_parry,
                                    PilotStyle::best};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--seeds" && value) {
      seeds = std::atoi(value);
    } else if (arg == "--first" && value) {
      first = std::strtoull(value, nullptr, 10);
    } else if (arg == "--level" && value) {
      const auto level = level_from_name(value);
      if (!level) {
        std::fprintf(stderr, "level-pilots: no level %s\n", value);
        return 2;
      }
      levels = {*level};
    } else if (arg == "--pilot" && value) {
      const std::string p = value;
      if (p == "best") {
        pilots = {PilotStyle::best};
      } else if (p == "no-parry") {
        pilots = {PilotStyle::no_parry};
      } else if (p == "still") {
        pilots = {PilotStyle::still_shooter};
      } else {
        std::fprintf(stderr, "level-pilots: no pilot %s\n", value);
        return 2;
      }
    } else {
      std::fprintf(stderr, "level-pilots: unknown argument %s\n", arg.c_str());
      return 2;
    }
    ++i;
  }
  for (const Level level : levels) {
    for (const PilotStyle pilot : pilots) {
      for (int s = 0; s < seeds; ++s) {
        const std::uint64_t seed = first + static_cast<std::uint64_t>(s);
        const PilotResult r = fly_story(pilot, level, seed);
        std::printf("%s\t%s\t%llu\t%d\t%d\t%lld\t%d\t%d\n", level_name(level), pilot_name(pilot),
                    static_cast<unsigned long long>(seed), r.won ? 1 : 0, r.updates,
                    static_cast<long long>(r.score), r.wave, r.hp);
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
