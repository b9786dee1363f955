// Whole-game frame cost: update + draw per frame over an autoplayed story (no frame pacing), and
// a stress session with thousands of enemy bullets in flight. Every figure is also given as a
// ratio to one full-window opaque fill timed in the same run, since these machines are shared
// and noisy.
//
//   build/bench/story_bench [seed]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "app/profile_store.h"
#include "app/story_session.h"
#include "input/live_input.h"
#include "platform/canvas.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "support/autoplay.h"
#include "support/names.h"
#include "support/scripted_keyboard.h"

using namespace vellicor;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
  return v[i];
}

double time_full_fill(Canvas& screen) {
  std::vector<double> samples;
  for (int i = 0; i < 300; ++i) {
    const auto start = Clock::now();
    screen.fill(Rgba(8, 12, 26, 255));
    samples.push_back(ms_since(start));
  }
  return percentile(samples, 0.5);
}

struct FrameSample {
  int wave;
  size_t bullets;
  double ms;
};

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 7;
  const auto dir = std::filesystem::temp_directory_path() / "vellicor-story-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "profile.json");

  Canvas screen(WIDTH, HEIGHT);
  ScriptedKeyboard keyboard;
  LiveInput input(keyboard);
  Random rng(seed);
  ProfileStore profile(dir / "profile.json");
  const double fill_ms = time_full_fill(screen);

  // --- the autoplayed story ------------------------------------------------------------------
  SessionGame game(screen, input, rng, profile);
  testing::Autoplay pilot;
  std::vector<FrameSample> frames;
  game.draw();
  for (int f = 0; f < 60 * 60 * 10 && !game.finished; ++f) {
    keyboard.keys = pilot.decide(game);
    const auto start = Clock::now();
    game.update();
    game.draw();
    frames.push_back({game.wave_index + 1, game.enemy_projectiles.size(), ms_since(start)});
  }
  std::printf("story seed %llu: %s after %zu frames, score %lld\n",
              static_cast<unsigned long long>(seed),
              game.result ? name(*game.result) : "unfinished", frames.size(),
              static_cast<long long>(game.score));
  std::printf("full-window opaque fill: %.3f ms (median of 300)\n\n", fill_ms);
  std::printf("%-6s %7s %9s %7s %9s %7s %8s\n", "wave", "frames", "median", "x fill", "p99",
              "x fill", "bullets");
  std::map<int, std::vector<FrameSample>> by_wave;
  for (const auto& s : frames) by_wave[s.wave].push_back(s);
  for (const auto& [wave, list] : by_wave) {
    std::vector<double> ms;
    size_t most = 0;
    for (const auto& s : list) {
      ms.push_back(s.ms);
      most = std::max(most, s.bullets);
    }
    const double med = percentile(ms, 0.5), p99 = percentile(ms, 0.99);
    std::printf("%-6d %7zu %7.3fms %7.2f %7.3fms %7.2f %8zu\n", wave, list.size(), med,
                med / fill_ms, p99, p99 / fill_ms, most);
  }
  // The densest frames: the 2 % of frames with the most enemy bullets on screen.
  std::vector<FrameSample> dense = frames;
  std::sort(dense.begin(), dense.end(),
            [](const FrameSample& a, const FrameSample& b) { return a.bullets > b.bullets; });
  dense.resize(std::max<size_t>(1, dense.size() / 50));
  std::vector<double> dense_ms;
  for (const auto& s : dense) dense_ms.push_back(s.ms);
  const double dmed = percentile(dense_ms, 0.5), dp99 = percentile(dense_ms, 0.99);
  std::printf(
      "\ndensest %zu frames (%zu..%zu bullets): median %.3f ms = %.2f x fill, "
      "p99 %.3f ms = %.2f x fill\n",
      dense.size(), dense.back().bullets, dense.front().bullets, dmed, dmed / fill_ms, dp99,
      dp99 / fill_ms);

  // --- stress: N enemy bullets in flight ------------------------------------------------------
  std::printf("\n%-8s %10s %10s %8s\n", "bullets", "median", "per 1k", "x fill");
  for (int n : {1000, 5000, 20000}) {
    SessionGame stress(screen, input, rng, profile);
    stress.waves.clear();  // no waves: the bullets are the whole load
    keyboard.keys = KeySnapshot{};
    auto top_up = [&] {
      while (static_cast<int>(stress.enemy_projectiles.size()) < n) {
        const double x = rng.uniform(PLAYFIELD_LEFT, PLAYFIELD_RIGHT);
        const double y = rng.uniform(PLAYFIELD_TOP, PLAYFIELD_TOP + 300);
        const double angle = rng.uniform(20.0, 160.0);
        const Vec2 v = vec_from_angle(angle, rng.uniform(1.0, 3.0));
        stress.enemy_projectiles.emplace_back(x, y, v.x, v.y, 9, 1, Team::enemy,
                                              Rgb{150, 220, 255});
      }
      stress.player.hp = stress.player.hp_max;  // keep the run going under the hail
      stress.wave_delay = 1000;
    };
    std::vector<double> ms;
    for (int f = 0; f < 300; ++f) {
      top_up();
      const auto start = Clock::now();
      stress.update();
      stress.draw();
      ms.push_back(ms_since(start));
    }
    const double med = percentile(ms, 0.5);
    std::printf("%-8d %8.3fms %8.3fms %8.2f\n", n, med, med / (n / 1000.0), med / fill_ms);
  }
  return 0;
}
