// Opening the records screen over a replays folder of 100 runs, against one frame (16.7 ms): the
// frame that opens it (the catalogue's thread started, the first picture drawn) and every frame
// after it while the files are read and verified in the background, until all have been. Then
// the title over the same folder: the frame that shows it (the look for the demo's run started)
// and every frame after it until that look has read the whole folder.
//
//   records_bench STORED_REPLAYS_DIR WORK_DIR [samples] [--title-only]   (default 20 samples)
//
// Prints markdown: medians, p90 and worst of the opening frames and of the frames that follow,
// and how long the folder took (frames at the real 60 Hz pace). Under bench/slow_io_shim.cpp
// (LD_PRELOAD) the title's showings run over a slow disk: the reads are slowed from the first.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/screens/title.h"
#include "app/vellicor_app.h"
#include "bench_support.h"
#include "core/playfield.h"
#include "replay/replay_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vellicor;

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int FOLDER_REPLAYS = 100;

class NoInput final : public InputSource {
 public:
  ActionSet held_actions(const Controls&) override { return {}; }
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double at(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
}

bool look_finished(const VellicorApp& app) {
  const BestRunLookup* look = app.title_screen.best_run_lookup();
  return look != nullptr && look->finished();
}

// The shim's reads slowed from now on, when the shim is loaded.
void slow_reads_from_now() {
  using Switch = void (*)(int);
  if (auto on = reinterpret_cast<Switch>(dlsym(RTLD_DEFAULT, "slow_io_slow_reads"))) on(1);
}

bool all_verified(const RecordsScreen& s) {
  if (s.rows().size() != FOLDER_REPLAYS) return false;
  return std::all_of(s.rows().begin(), s.rows().end(), [](const ReplayListing& l) {
    return l.verdict != ReplayListing::Verdict::pending;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: records_bench STORED_REPLAYS_DIR WORK_DIR [samples] [--title-only]\n");
    return 2;
  }
  const fs::path stored = argv[1];
  const int samples = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
  const bool title_only = argc > 4 && std::strcmp(argv[4], "--title-only") == 0;
  const fs::path dir = fs::path(argv[2]) / "records-bench";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "replays");
  // The three stored runs in turn, under 100 names of ours a minute apart.
  const char* runs[] = {"story-victory.vrep", "gameover.vrep", "restart-in-place.vrep"};
  std::uintmax_t bytes = 0;
  for (int i = 0; i < FOLDER_REPLAYS; ++i) {
    const fs::path from = stored / runs[i % 3];
    const fs::path to = dir / "replays" / replay_file_name(1766000000 + 60 * i, 1000 + i);
    fs::copy_file(from, to);
    bytes += fs::file_size(to);
  }

  Canvas screen(WIDTH, HEIGHT);
  NoInput input;
  Random rng(2026);
  VellicorApp app(screen, input, rng, ProfileFiles(dir / "profile.json"));
  std::vector<double> open_frames, later_frames, verified_s;
  for (int s = 0; s < samples && !title_only; ++s) {
    app.scene = Scene::story_select;
    app.update({});
    app.draw();
    const auto open_start = Clock::now();
    app.update({InputEvent::key_down(keys::letter('r'))});
    app.draw();
    open_frames.push_back(ms_since(open_start));
    // The later frames at the game's pace, as the player would see them fill in.
    while (!all_verified(app.records_screen)) {
      const auto frame_start = Clock::now();
      app.update({});
      app.draw();
      const double spent = ms_since(frame_start);
      later_frames.push_back(spent);
      if (ms_since(open_start) > 60000) {
        std::fprintf(stderr, "records_bench: the folder was not verified within a minute\n");
        return 1;
      }
      std::this_thread::sleep_for(
          std::chrono::duration<double, std::milli>(std::max(0.0, FRAME_MS - spent)));
    }
    verified_s.push_back(ms_since(open_start) / 1000.0);
    app.update({InputEvent::key_down(keys::ESCAPE)});
  }

  // The title, shown from story select (Escape) and left again (any key): every showing looks
  // through the folder afresh.
  slow_reads_from_now();
  std::vector<double> title_frames, looking_frames, looked_s;
  for (int s = 0; s < samples; ++s) {
    app.scene = Scene::story_select;
    app.update({});
    app.draw();
    app.update({InputEvent::key_down(keys::ESCAPE)});  // the title's first update is the next
    app.draw();
    const auto open_start = Clock::now();
    app.update({});
    app.draw();
    title_frames.push_back(ms_since(open_start));
    while (!look_finished(app)) {
      const auto frame_start = Clock::now();
      app.update({});
      app.draw();
      const double spent = ms_since(frame_start);
      looking_frames.push_back(spent);
      if (ms_since(open_start) > 120000) {
        std::fprintf(stderr, "records_bench: the title's look took over two minutes\n");
        return 1;
      }
      std::this_thread::sleep_for(
          std::chrono::duration<double, std::milli>(std::max(0.0, FRAME_MS - spent)));
    }
    looked_s.push_back(ms_since(open_start) / 1000.0);
    app.update({InputEvent::key_down(keys::letter('a'))});
  }
  fs::remove_all(dir, ec);

  using namespace vellicor::bench;
  if (title_only) {
    const char* slow_ms = std::getenv("SLOW_IO_MS");
    std::printf(
        "Denominator: one frame at 60 fps, **16.7 ms**. The title shown %d times over a replays "
        "folder of %d runs (%ju bytes), every read from a file %s ms slower "
        "(`bench/slow_io_shim.cpp`); frames paced at 60 Hz.\n\n",
        samples, FOLDER_REPLAYS, bytes, slow_ms != nullptr ? slow_ms : "50");
  } else {
    std::printf(
        "Denominator: one frame at 60 fps, **16.7 ms**. A replays folder of %d runs (%ju "
        "bytes), opened %d times from story select; frames paced at 60 Hz.\n\n",
        FOLDER_REPLAYS, bytes, samples);
    Table table({"frame", "median", "p90", "worst", "worst x frame"});
    table.row({"opening the records (update + draw)", ms(at(open_frames, 0.5)),
               ms(at(open_frames, 0.9)), ms(at(open_frames, 1.0)),
               times(at(open_frames, 1.0) / FRAME_MS)});
    table.row({"each later frame, while reading and verifying", ms(at(later_frames, 0.5)),
               ms(at(later_frames, 0.9)), ms(at(later_frames, 1.0)),
               times(at(later_frames, 1.0) / FRAME_MS)});
    table.print();
    std::printf(
        "All %d verified %.2f s (median) after the screen opened; %zu frames drawn "
        "meanwhile.\n\nThe title shown %d times over the same folder.\n\n",
        FOLDER_REPLAYS, at(verified_s, 0.5), later_frames.size(), samples);
  }
  if (looking_frames.empty()) looking_frames.push_back(0.0);  // a look done within its frame
  Table title({"frame", "median", "p90", "worst", "worst x frame"});
  title.row({"showing the title (update + draw; the look started)", ms(at(title_frames, 0.5)),
             ms(at(title_frames, 0.9)), ms(at(title_frames, 1.0)),
             times(at(title_frames, 1.0) / FRAME_MS)});
  title.row({"each later frame, while the look reads the folder", ms(at(looking_frames, 0.5)),
             ms(at(looking_frames, 0.9)), ms(at(looking_frames, 1.0)),
             times(at(looking_frames, 1.0) / FRAME_MS)});
  title.print();
  std::printf("The look had read all %d %.2f s (median) after the title showed.\n", FOLDER_REPLAYS,
              at(looked_s, 0.5));
  return 0;
}
