// Cost of writing the profile inside a frame. A record run saves at every award, so a save must
// stay far below one frame (16.7 ms); the end of a run adds one more, forced to the disk.
//
//   profile_bench [directory] [--markdown] [--quick]   (--quick: a tenth of the saves)
//
// Saves into `directory` (default: a fresh directory beside this executable, on the same disk
// as the game's own profile.json). Prints medians of 1,000 saves with and without fsync, the
// same saves in a folder that also holds 3,000 other files (a data folder full of replays), and
// the worst save of a simulated 300-award record run, back to back and paced at 60 frames per
// second.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/profile_store.h"
#include "bench_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vellicor::Durability;
using vellicor::ProfileStore;

constexpr double FRAME_MS = 1000.0 / 60.0;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stats {
  double median, p99, worst;
};

Stats stats(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * samples.size()))];
  };
  return {at(0.5), at(0.99), samples.back()};
}

bool markdown = false;
vellicor::bench::Table table({"what", "median", "p99", "worst", "worst x frame"});

void print(const char* what, const Stats& s) {
  if (markdown) {
    using namespace vellicor::bench;
    table.row({what, ms(s.median), ms(s.p99), ms(s.worst), times(s.worst / FRAME_MS)});
    return;
  }
  std::printf("%-50s median %8.4f ms   p99 %8.4f ms   worst %8.4f ms\n", what, s.median, s.p99,
              s.worst);
}

// One save per award; the score passes the high score again at every award of the run.
std::vector<double> time_saves(ProfileStore& store, int count, Durability durability, bool paced) {
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(count));
  auto next_frame = Clock::now();
  for (int i = 0; i < count; ++i) {
    if (paced) {
      next_frame += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next_frame);
    }
    store.data["high_score"] = 120000 + i * 150;
    const auto start = Clock::now();
    store.save(durability);
    samples.push_back(ms_since(start));
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  markdown = vellicor::bench::take_flag(argc, argv, "--markdown");
  const int saves = vellicor::bench::take_flag(argc, argv, "--quick") ? 100 : 1000;
  const int awards = saves * 3 / 10;
  std::error_code ec;
  const fs::path exe_dir = fs::canonical("/proc/self/exe", ec).parent_path();
  const bool own_dir = argc < 2;
  const fs::path dir =
      own_dir ? exe_dir / ("profile-bench-" + std::to_string(::getpid())) : fs::path(argv[1]);
  fs::create_directories(dir, ec);
  const fs::path path = dir / "profile.json";

  ProfileStore store(path);
  // A typical record: scores from a few runs, one rebound key.
  store.data["high_score"] = 123450;
  store.data["story_best"] = 98700;
  store.data["controls"]["shoot"] = vellicor::ProfileRecord::array({"space", "j"});
  store.save(Durability::Synced);

  if (markdown) {
    std::printf(
        "Denominator: one frame at 60 fps, **%.1f ms**. Saves of a %zu-byte record on the "
        "file system of the build directory; medians of %d saves, record runs of %d "
        "awards.\n\n",
        FRAME_MS, vellicor::profile_text(store.data).size(), saves, awards);
  } else {
    std::printf("profile saves into %s (%zu bytes each)\n", dir.string().c_str(),
                vellicor::profile_text(store.data).size());
  }
  time_saves(store, 50, Durability::Buffered, false);  // warm the caches

  print("save, Buffered (rename, no fsync)",
        stats(time_saves(store, saves, Durability::Buffered, false)));
  print("save, Synced (fsync file + directory)",
        stats(time_saves(store, saves, Durability::Synced, false)));

  {
    // A crowded folder: a save must not cost more for the files beside the profile.
    const fs::path crowded = dir / "crowded";
    fs::create_directories(crowded, ec);
    for (int i = 0; i < 3000; ++i) {
      std::FILE* f = std::fopen((crowded / ("replay-" + std::to_string(i) + ".vrep")).c_str(), "w");
      if (f != nullptr) std::fclose(f);
    }
    ProfileStore in_crowd(crowded / "profile.json");
    in_crowd.data = store.data;
    time_saves(in_crowd, 50, Durability::Buffered, false);
    print("save, Buffered, beside 3,000 other files",
          stats(time_saves(in_crowd, saves, Durability::Buffered, false)));
    fs::remove_all(crowded, ec);
  }

  std::vector<double> resolve;
  for (int i = 0; i < saves; ++i) {
    const auto start = Clock::now();
    const auto controls = store.bindings_to_keycodes();
    resolve.push_back(ms_since(start));
    if (controls.empty()) return 1;
  }
  print("bindings_to_keycodes (all eight actions)", stats(resolve));

  std::vector<double> loads;
  for (int i = 0; i < saves; ++i) {
    const auto start = Clock::now();
    const vellicor::ProfileRecord record = store.load();
    loads.push_back(ms_since(start));
    if (!record.is_object()) return 1;
  }
  print("load", stats(loads));

  if (!markdown) {
    std::printf("\nrecord run of 300 awards, one save per frame (budget %.1f ms per frame):\n",
                FRAME_MS);
  }
  const Stats back_to_back = stats(time_saves(store, awards, Durability::Buffered, false));
  print("record run (one save an award), Buffered, back to back", back_to_back);
  const Stats paced = stats(time_saves(store, awards, Durability::Buffered, true));
  print("record run, Buffered, paced at 60 fps", paced);
  const Stats paced_synced = stats(time_saves(store, awards, Durability::Synced, true));
  print("record run, Synced, paced at 60 fps", paced_synced);
  const double worst = std::max(back_to_back.worst, paced.worst);
  if (markdown) {
    table.print();
  } else {
    std::printf("  worst Buffered save: %.4f ms = %.1f%% of a frame\n", worst,
                100.0 * worst / FRAME_MS);
  }

  if (own_dir) fs::remove_all(dir, ec);
  return 0;
}
