// Whole-game frame cost, headless and unpaced: update + draw per frame over an autoplayed story,
// and a stress session with thousands of enemy bullets in flight. Every figure is also a ratio
// to both floors timed in the same run (bench_support.h: the ordinary cold write and the
// streaming-store write), and the stress rows give the cost of one bullet.
//
//   build/bench/story_bench [seed] [--quick] [--markdown]
//
// The story is played twice from the same seed: on a fresh profile, where every award past the
// best saves profile.json, and with a best already above anything the run reaches, where only
// the end of the run saves. The saves go through a FileWriter as the game's do: the frame hands a
// copy of the record over and the writer's thread writes it (at the lowest priority, so on the
// one pinned core; see play_story for when it writes).
//
// Goals: the densest story frames (the 2 % with the most enemy bullets) median <= 1.5 x the
// cold write and 99th percentile <= 4 x; 5,000 bullets <= 6 ms and 20,000 <= 24 ms a frame on
// one core, growing linearly. --quick times fewer stress frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/profile_store.h"
#include "app/story_session.h"
#include "bench_support.h"
#include "core/file_writer.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "platform/keyboard.h"
#include "support/autoplay.h"
#include "support/names.h"
#include "support/scripted_keyboard.h"

using namespace vellicor;
using namespace vellicor::bench;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct FrameSample {
  int wave;
  size_t bullets;
  double ms;
};

// The densest frames (the 2 % with the most enemy bullets on screen), with their costs.
struct Densest {
  std::vector<FrameSample> frames;
  std::vector<double> ms;
};

Densest densest(const std::vector<FrameSample>& frames) {
  Densest d{frames, {}};
  std::stable_sort(
      d.frames.begin(), d.frames.end(),
      [](const FrameSample& a, const FrameSample& b) { return a.bullets > b.bullets; });
  d.frames.resize(std::max<size_t>(1, d.frames.size() / 50));
  for (const auto& f : d.frames) d.ms.push_back(f.ms);
  return d;
}

struct StressResult {
  int bullets;
  double median_ms;
};

// The autoplayed story from its first frame to its end.
// `writer`'s saves are finished between frames, untimed: the game's frames are 16.7 ms apart
// and the writer's thread takes what a frame handed over in that idle time, while unpaced frames
// on one pinned core would leave it to preempt the next frame instead.
std::vector<FrameSample> play_story(Canvas& screen, ScriptedKeyboard& keyboard, InputSource& input,
                                    Random& rng, ProfileStore& profile, FileWriter& writer,
                                    std::string& outcome, int& wave_count) {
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
    writer.flush();
  }
  wave_count = static_cast<int>(game.waves.size());
  outcome =
      format("%s after %zu frames, score %lld", game.result ? name(*game.result) : "unfinished",
             frames.size(), static_cast<long long>(game.score));
  return frames;
}

// A session with no waves and `n` enemy bullets kept in flight (topped up before every frame).
double stress_median_ms(int n, int frames, Canvas& screen, ScriptedKeyboard& keyboard,
                        InputSource& input, Random& rng, ProfileStore& profile) {
  SessionGame stress(screen, input, rng, profile);
  stress.waves.clear();  // no waves: the bullets are the whole load
  keyboard.keys = KeySnapshot{};
  auto top_up = [&] {
    while (static_cast<int>(stress.enemy_projectiles.size()) < n) {
      const double x = rng.uniform(PLAYFIELD_LEFT, PLAYFIELD_RIGHT);
      const double y = rng.uniform(PLAYFIELD_TOP, PLAYFIELD_TOP + 300);
      const double angle = rng.uniform(20.0, 160.0);
      const Vec2 v = vec_from_angle(angle, rng.uniform(1.0, 3.0));
      stress.enemy_projectiles.emplace_back(x, y, v.x, v.y, 9, 1, Team::enemy, Rgb{150, 220, 255});
    }
    stress.player.hp = stress.player.hp_max;  // keep the run going under the hail
    stress.wave_delay = 1000;
  };
  std::vector<double> ms;
  for (int f = 0; f < frames; ++f) {
    top_up();
    const auto start = Clock::now();
    stress.update();
    stress.draw();
    ms.push_back(ms_since(start));
  }
  return median(ms);
}

}  // namespace

int main(int argc, char** argv) {
  const bool markdown = take_flag(argc, argv, "--markdown");
  const bool quick = take_flag(argc, argv, "--quick");
  const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 7;
  const auto dir = std::filesystem::temp_directory_path() / "vellicor-story-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "profile.json");

  Canvas screen(WIDTH, HEIGHT);
  ScriptedKeyboard keyboard;
  LiveInput input(keyboard);
  const Floors floors_before = measure_floors();

  // Fresh profile: a save at every award past the best.
  std::string outcome;
  int wave_count = 0;
  Random rng(seed);
  FileWriter writer;
  ProfileStore profile(dir / "profile.json", &writer);
  const std::vector<FrameSample> frames =
      play_story(screen, keyboard, input, rng, profile, writer, outcome, wave_count);
  // The same run with a best it never reaches: no save but the one at its end.
  std::string held_outcome;
  Random held_rng(seed);
  std::filesystem::remove(dir / "profile.json");
  writer.flush();
  ProfileStore held_profile(dir / "profile.json", &writer);
  held_profile.data["high_score"] = std::int64_t{1} << 40;
  const std::vector<FrameSample> held =
      play_story(screen, keyboard, input, held_rng, held_profile, writer, held_outcome, wave_count);

  std::vector<StressResult> stress;
  for (int n : {1000, 5000, 20000}) {
    stress.push_back(
        {n, stress_median_ms(n, quick ? 40 : 200, screen, keyboard, input, rng, profile)});
  }
  writer.flush();
  const Floors floors = mean(floors_before, measure_floors());
  const double cold = floors.cold_ms, stream = floors.streaming_ms;
  std::filesystem::remove_all(dir);

  const Densest dense = densest(frames);
  const Densest dense_held = densest(held);
  std::vector<double> all_ms;
  for (const auto& f : frames) all_ms.push_back(f.ms);

  if (!markdown) {
    std::printf("story seed %llu: %s\n", static_cast<unsigned long long>(seed), outcome.c_str());
    std::printf("cold 1280 x 720 write: %.3f ms, streaming-store write %.3f ms\n", cold, stream);
    for (const Densest* d : {&dense, &dense_held}) {
      std::printf("densest %zu frames%s: median %.3f ms = %.2f x, p99 %.3f ms = %.2f x\n",
                  d->frames.size(), d == &dense ? "" : " (best held, no saves)", median(d->ms),
                  median(d->ms) / cold, percentile(d->ms, 0.99), percentile(d->ms, 0.99) / cold);
    }
    for (const StressResult& r : stress) {
      std::printf("%6d bullets: %.3f ms (%.3f ms per 1,000)\n", r.bullets, r.median_ms,
                  r.median_ms / (r.bullets / 1000.0));
    }
    return 0;
  }

  // The marginal cost of an enemy bullet, from the stress runs (the fixed part of a frame
  // cancels out of the difference).
  const double per_bullet_us = (stress[2].median_ms - stress[0].median_ms) * 1000.0 /
                               (stress[2].bullets - stress[0].bullets);
  std::printf(
      "%s Story seed %llu: %s. An enemy bullet costs **%.3f us** in update + draw (the stress "
      "rows below: from %s to %s in flight).\n\n",
      floors_sentence(floors).c_str(), static_cast<unsigned long long>(seed), outcome.c_str(),
      per_bullet_us, thousands(stress[0].bullets).c_str(), thousands(stress[2].bullets).c_str());
  Table goals({"update + draw", "frames", "enemy bullets", "median", "x cold write",
               "x streaming write", "p99", "x cold write", "x streaming write", "goal", "verdict"});
  auto dense_row = [&](const char* what, const Densest& d) {
    const double med = median(d.ms), p99 = percentile(d.ms, 0.99);
    goals.row({what, format("%zu", d.frames.size()),
               format("%zu to %zu", d.frames.back().bullets, d.frames.front().bullets), ms(med),
               times(med / cold), times(med / stream), ms(p99), times(p99 / cold),
               times(p99 / stream), "median <= 1.5 x cold, p99 <= 4 x cold",
               verdict(med <= 1.5 * cold && p99 <= 4 * cold)});
  };
  dense_row(
      "densest 2 % of the story's frames, fresh profile (a save at every award past the best)",
      dense);
  dense_row("the same run with its best already above the score it reaches (no saves)", dense_held);
  goals.row({"every frame of the story, fresh profile", format("%zu", frames.size()), "",
             ms(median(all_ms)), times(median(all_ms) / cold), times(median(all_ms) / stream),
             ms(percentile(all_ms, 0.99)), times(percentile(all_ms, 0.99) / cold),
             times(percentile(all_ms, 0.99) / stream), "", ""});
  goals.print();

  Table waves({"wave (fresh profile)", "frames", "enemy bullets (most)", "median", "x cold write",
               "x streaming write", "p99", "x cold write"});
  std::map<int, std::vector<FrameSample>> by_wave;
  for (const auto& f : frames) by_wave[f.wave].push_back(f);
  for (const auto& [wave, list] : by_wave) {
    std::vector<double> t;
    size_t most = 0;
    for (const auto& f : list) {
      t.push_back(f.ms);
      most = std::max(most, f.bullets);
    }
    const std::string name = wave == 0           ? "before wave 1"
                             : wave > wave_count ? "after the last wave (victory, synced save)"
                                                 : format("%d", wave);
    waves.row({name, format("%zu", list.size()), format("%zu", most), ms(median(t)),
               times(median(t) / cold), times(median(t) / stream), ms(percentile(t, 0.99)),
               times(percentile(t, 0.99) / cold)});
  }
  waves.print();

  // Linear growth: the cost per 1,000 bullets from 5,000 to 20,000 within 25 % of the cost per
  // 1,000 from 1,000 to 5,000 (the fixed part of the frame cancels out of both).
  const double low = (stress[1].median_ms - stress[0].median_ms) / 4.0;
  const double high = (stress[2].median_ms - stress[1].median_ms) / 15.0;
  Table load({"enemy bullets in flight", "update + draw (median)", "per bullet", "x cold write",
              "x streaming write", "goal", "verdict"});
  for (const StressResult& r : stress) {
    const double goal = r.bullets == 5000 ? 6.0 : r.bullets == 20000 ? 24.0 : 0.0;
    load.row({thousands(r.bullets), ms(r.median_ms),
              format("%.3f us", r.median_ms * 1000.0 / r.bullets), times(r.median_ms / cold),
              times(r.median_ms / stream), goal > 0 ? "<= " + ms(goal) : "",
              goal > 0 ? verdict(r.median_ms <= goal) : ""});
  }
  load.row({"growth", "",
            format("%.3f us a bullet from 1,000 to 5,000; %.3f us from 5,000 to 20,000", low, high),
            "", "", "linear (within 25 %)", verdict(high <= 1.25 * low && high >= 0.75 * low)});
  load.print();
  return 0;
}
