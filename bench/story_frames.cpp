// The densest story frames, timed the same way in every build: the autoplayed story from a
// fixed seed on a profile kept in memory, update + draw of each frame by the steady clock, and
// the 2 % of frames with the most enemy bullets. Built natively here and for the browser and
// node by the web build (tests/web), so the three can be set side by side (scripts/bench.d/
// 95-web.sh). One line on stdout:
//   densest: FRAMES frames, BULLETS+ bullets, median MS ms, mean MS ms, p99 MS ms; all N
//   frames: median MS ms, total MS ms
// (a browser's clock has 0.1 ms steps where the page is not cross-origin isolated; the bench
// page is, and has 5 us steps)
//   story_frames [seed]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/profile_store.h"
#include "app/story_session.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "platform/audio.h"
#include "support/autoplay.h"
#include "support/scripted_keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  std::size_t bullets;
  double ms;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vellicor;
  const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 7;
  platform::request_no_audio_output();
  Canvas screen(WIDTH, HEIGHT);
  ScriptedKeyboard keyboard;
  LiveInput input(keyboard);
  Random rng(seed);
  ProfileStore profile = ProfileStore::in_memory();
  SessionGame game(screen, input, rng, profile);
  testing::Autoplay pilot;
  std::vector<Sample> samples;
  game.draw();
  for (int f = 0; f < 60 * 60 * 10 && !game.finished; ++f) {
    keyboard.keys = pilot.decide(game);
    const Clock::time_point start = Clock::now();
    game.update();
    game.draw();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    samples.push_back({game.enemy_projectiles.size(), ms});
  }
  std::vector<double> all;
  double total = 0.0;
  for (const Sample& s : samples) {
    all.push_back(s.ms);
    total += s.ms;
  }
  std::stable_sort(samples.begin(), samples.end(),
                   [](const Sample& a, const Sample& b) { return a.bullets > b.bullets; });
  samples.resize(std::max<std::size_t>(1, samples.size() / 50));
  std::vector<double> dense;
  double dense_total = 0.0;
  for (const Sample& s : samples) {
    dense.push_back(s.ms);
    dense_total += s.ms;
  }
  std::printf(
      "densest: %zu frames, %zu+ bullets, median %.3f ms, mean %.3f ms, p99 %.3f ms; all %zu "
      "frames: median %.3f ms, total %.1f ms\n",
      dense.size(), samples.back().bullets, percentile(dense, 0.5),
      dense_total / static_cast<double>(dense.size()), percentile(dense, 0.99), all.size(),
      percentile(all, 0.5), total);
  return 0;
}
