// Cost of keeping a replay in the frame that ends a run. That frame hands the profile's save
// (with an fsync) and then the replay (a temporary file and a rename, and the folder pruned to
// the newest 100) to the writer's thread, so it should cost next to nothing whichever way it
// goes; the writes themselves are waited for after the timing. The end frame's update is timed
// three ways, in the same run and interleaved: with no replay kept (the game before replays), with
// a replay into an empty folder, and with a replay into a folder already holding 100 (the steady
// state: one file listed away and removed per run).
//
//   replay_bench [directory] [runs]
//
// Plays `runs` (default 40) autoplayed stories per way, each from its own seed, in fresh
// folders under `directory` (default: beside this executable, on the same disk as the game's own
// data). Prints the medians, the 90th percentile and the worst end-frame update, the difference
// of the medians to the first way, and the size of the replays written.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "input/live_input.h"
#include "replay/replay_store.h"
#include "support/autoplay.h"
#include "support/scripted_keyboard.h"

namespace {

namespace fs = std::filesystem;
using namespace vellicor;
using Clock = std::chrono::steady_clock;

enum class Way { none, empty_folder, full_folder };
constexpr const char* WAY_NAMES[] = {"no replay kept (before)", "replay, empty replays/",
                                     "replay, replays/ holding 100"};

struct EndFrame {
  double update_ms = 0;
  std::uintmax_t replay_bytes = 0;
  int updates = 0;
  bool won = false;
};

// One autoplayed win; the update of the frame that ends it, timed.
EndFrame play(Way way, std::uint64_t seed, const fs::path& dir) {
  fs::create_directories(dir);
  if (way == Way::full_folder) {
    fs::create_directories(dir / "replays");
    for (int i = 0; i < 100; ++i) {  // older runs: a day before, one a minute
      std::FILE* f = std::fopen(
          (dir / "replays" / replay_file_name(1700000000 + 60 * i, 100 + i)).c_str(), "w");
      if (f != nullptr) {
        std::fputs(std::string(1400, 'x').c_str(), f);
        std::fclose(f);
      }
    }
  }
  Canvas screen(WIDTH, HEIGHT);
  ScriptedKeyboard keyboard;
  LiveInput input(keyboard);
  Random rng(seed);
  VellicorApp app(screen, input, rng, dir / "profile.json");
  if (way == Way::none) app.replays_dir.clear();
  app.update({InputEvent::key_down(keys::RETURN)});
  app.update({InputEvent::key_down(keys::RETURN)});
  testing::Autoplay pilot;
  EndFrame end;
  for (int frame = 0; frame < 60 * 60 * 10 && app.session; ++frame) {
    keyboard.keys = pilot.decide(*app.session);
    const auto start = Clock::now();
    app.update({});
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    end.updates += 1;
    if (app.session->finished) {
      end.update_ms = ms;
      end.won = app.session->result == GameState::victory;
      break;
    }
  }
  app.wait_for_writes();  // the replay is written on the writer's thread, after the frame
  if (const std::optional<fs::path> last = app.last_replay()) {
    std::error_code ec;
    end.replay_bytes = fs::file_size(*last, ec);
  }
  return end;
}

double at(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path root = (argc > 1 ? fs::path(argv[1]) : exe.parent_path()) /
                        ("replay-bench-" + std::to_string(::getpid()));
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
  std::vector<double> times[3];
  std::vector<std::uintmax_t> sizes;
  double bytes = 0, minutes = 0;
  int won = 0;
  for (int i = 0; i < runs; ++i) {
    // The three ways in a rotating order, the same seed for each: the same run three times.
    for (int k = 0; k < 3; ++k) {
      const Way way = static_cast<Way>((i + k) % 3);
      const fs::path dir = root / (std::to_string(i) + "-" + std::to_string(static_cast<int>(way)));
      const EndFrame end = play(way, 1000 + static_cast<std::uint64_t>(i), dir);
      times[static_cast<int>(way)].push_back(end.update_ms);
      if (way == Way::empty_folder) {
        sizes.push_back(end.replay_bytes);
        bytes += static_cast<double>(end.replay_bytes);
        minutes += end.updates / (60.0 * 60.0);
        won += end.won ? 1 : 0;
      }
      fs::remove_all(dir, ec);
    }
  }
  fs::remove_all(root, ec);
  constexpr double FRAME_MS = 1000.0 / 60.0;
  std::printf(
      "Denominator: one frame at 60 fps, **16.7 ms**. %d autoplayed stories each way (%d of "
      "them won), replays on the file system of %s.\n\n",
      runs, won, root.parent_path().c_str());
  std::printf("| end frame's update | median | p90 | worst | worst x frame | median - before |\n");
  std::printf("|---|---|---|---|---|---|\n");
  const double before = at(times[0], 0.5);
  for (int w = 0; w < 3; ++w) {
    std::printf("| %s | %.3f ms | %.3f ms | %.3f ms | %.2f x | %+.3f ms |\n", WAY_NAMES[w],
                at(times[w], 0.5), at(times[w], 0.9), at(times[w], 1.0),
                at(times[w], 1.0) / FRAME_MS, at(times[w], 0.5) - before);
  }
  std::sort(sizes.begin(), sizes.end());
  std::printf(
      "\nReplay of a whole autoplayed story: %ju to %ju bytes (median %ju); %.0f bytes per "
      "minute of play, about %.0f KB for ten minutes.\n",
      sizes.front(), sizes.back(), sizes[sizes.size() / 2], bytes / minutes,
      bytes / minutes * 10 / 1024);
  return 0;
}
