// Soak: hours of game time of autoplay, headless and unpaced, a new session after every end (as
// the application does after a game over or a victory). Prints the resident memory after every
// run, so growth after the first run shows; built with -DVELLICOR_SANITIZE=ON it also ends with
// LeakSanitizer's report.
//
//   build/bench/soak [game-seconds, default 7200] [seed] [--markdown]
//   --markdown: no line per run, one table at the end.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/profile_store.h"
#include "app/story_session.h"
#include "bench_support.h"
#include "input/live_input.h"
#include "support/autoplay.h"
#include "support/names.h"
#include "support/scripted_keyboard.h"

using namespace vellicor;

namespace {

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool markdown = bench::take_flag(argc, argv, "--markdown");
  const long game_seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 7200;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 11;
  const long total_frames = game_seconds * FPS;
  const auto dir = std::filesystem::temp_directory_path() / "vellicor-soak";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "profile.json");

  Canvas screen(WIDTH, HEIGHT);
  ScriptedKeyboard keyboard;
  LiveInput input(keyboard);
  Random rng(seed);
  ProfileStore profile(dir / "profile.json");

  long frames = 0;
  int run = 0;
  long first_rss = -1, peak_after_first = 0;
  while (frames < total_frames) {
    auto game = std::make_unique<SessionGame>(screen, input, rng, profile);
    testing::Autoplay pilot;
    game->draw();
    while (!game->finished && frames < total_frames) {
      keyboard.keys = pilot.decide(*game);
      game->update();
      game->draw();
      ++frames;
    }
    ++run;
    const long rss = resident_kib();
    if (run == 1)
      first_rss = rss;
    else
      peak_after_first = std::max(peak_after_first, rss);
    if (!markdown) {
      std::printf("run %3d  %-8s score %8lld  frames so far %8ld  rss %ld KiB\n", run,
                  game->result ? name(*game->result) : "cut", static_cast<long long>(game->score),
                  frames, rss);
      std::fflush(stdout);
    }
  }
  if (markdown) {
    std::printf(
        "Autoplayed runs back to back, headless and unpaced, seed %llu. Reference: the "
        "resident memory after the first run.\n\n",
        static_cast<unsigned long long>(seed));
    bench::Table t({"runs", "frames (game time)", "resident after run 1",
                    "highest after later runs", "growth"});
    t.row({bench::format("%d", run),
           bench::format("%s (%.1f min)", bench::thousands(frames).c_str(), frames / (FPS * 60.0)),
           bench::format("%s KiB", bench::thousands(first_rss).c_str()),
           run > 1 ? bench::format("%s KiB", bench::thousands(peak_after_first).c_str()) : "",
           run > 1 ? bench::format("%+ld KiB", peak_after_first - first_rss) : ""});
    t.print();
    std::filesystem::remove_all(dir);
    return 0;
  }
  std::printf(
      "\n%d runs, %ld frames (%.1f h of game time); rss after run 1: %ld KiB, "
      "highest after later runs: %ld KiB (growth %+ld KiB)\n",
      run, frames, frames / (FPS * 3600.0), first_rss, peak_after_first,
      run > 1 ? peak_after_first - first_rss : 0);
  return 0;
}
