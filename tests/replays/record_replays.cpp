// Records the replays stored in tests/replays/, or one scenario's replay:
//
//   record_replays OUT_DIR                         all six: story-victory.vrep, gameover.vrep,
//                                                  restart-in-place.vrep, tempest-victory.vrep,
//                                                  abyss-victory.vrep, practice-boss.vrep
//   record_replays --scenario NAME --seed N FILE   one scenario (its last run) into FILE
//
// Re-recording the stored ones is deliberate: they fail verification when a change to the rules
// changes a run, and only such a change is a reason to record them again (scripts/
// record-test-replays.sh; say why in the commit).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "replays/scenarios.h"

namespace {

namespace fs = std::filesystem;
using namespace vellicor::testing;

int usage() {
  std::fprintf(
      stderr,
      "usage: record_replays OUT_DIR\n"
      "       record_replays --scenario victory|gameover|restart|tempest|abyss|practice-boss"
      " --seed N FILE\n");
  return 2;
}

// Plays `s` in a scratch folder and copies its last replay to `to`.
bool record(Scenario s, std::uint64_t seed, const fs::path& to) {
  const fs::path scratch =
      fs::temp_directory_path() /
      ("vellicor-record-" + std::to_string(::getpid()) + "-" + scenario_name(s));
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch);
  const auto written = play_scenario(s, seed, scratch);
  bool ok = !written.empty();
  if (ok) {
    fs::copy_file(written.back(), to, fs::copy_options::overwrite_existing, ec);
    ok = !ec;
  }
  fs::remove_all(scratch, ec);
  if (!ok) std::fprintf(stderr, "record_replays: %s: no replay\n", scenario_name(s));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    const fs::path out = argv[1];
    bool ok = record(Scenario::victory, STORED_SEED, out / "story-victory.vrep");
    ok = record(Scenario::gameover, STORED_SEED, out / "gameover.vrep") && ok;
    ok = record(Scenario::restart, STORED_SEED, out / "restart-in-place.vrep") && ok;
    ok = record(Scenario::tempest, STORED_SEED, out / "tempest-victory.vrep") && ok;
    ok = record(Scenario::abyss, STORED_SEED, out / "abyss-victory.vrep") && ok;
    ok = record(Scenario::practice_boss, STORED_SEED, out / "practice-boss.vrep") && ok;
    return ok ? 0 : 1;
  }
  if (argc == 6 && std::string(argv[1]) == "--scenario" && std::string(argv[3]) == "--seed") {
    const auto s = scenario_from_name(argv[2]);
    if (!s) return usage();
    return record(*s, std::strtoull(argv[4], nullptr, 10), argv[5]) ? 0 : 1;
  }
  return usage();
}
