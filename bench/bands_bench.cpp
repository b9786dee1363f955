// Bullets on every core, and the glows blended around their bodies: the session's draw() in the
// bullet stress (story_bench's scene: no waves, n enemy bullets kept in flight) on one core
// against the same frames drawn in bands on several, and the bullets alone drawn as they were
// (the whole glow blended, then body and core) against as they are. Side by side in one
// process: every frame is drawn both ways, in alternating order, from the same state.
//
//   build/bench/bands_bench [--quick] [--markdown] [--threads N]
//
// Goals: 5,000 bullets in bands on 4 threads at most 0.3 x the one-core draw; 20,000 within
// one 16.7 ms frame on 4 threads; the bullets at least 15 % faster one-core than as they were.
// The figures hold only with as many idle cores as threads: the page states the machine's load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "actors/effects.h"
#include "app/profile_store.h"
#include "app/story_session.h"
#include "bench_support.h"
#include "core/det_math.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "support/scripted_keyboard.h"

using namespace vellicor;
using namespace vellicor::bench;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The stress scene of story_bench: `n` enemy bullets topped up at the top of the playfield.
struct Stress {
  Stress(Canvas& screen, int n_, ProfileStore& profile)
      : input(keyboard), rng(11), game(screen, input, rng, profile), n(n_) {
    game.waves.clear();
  }
  void step() {
    while (static_cast<int>(game.enemy_projectiles.size()) < n) {
      const double x = rng.uniform(PLAYFIELD_LEFT, PLAYFIELD_RIGHT);
      const double y = rng.uniform(PLAYFIELD_TOP, PLAYFIELD_TOP + 300);
      const double angle = rng.uniform(20.0, 160.0);
      const Vec2 v = vec_from_angle(angle, rng.uniform(1.0, 3.0));
      game.enemy_projectiles.emplace_back(x, y, v.x, v.y, 9, 1, Team::enemy, Rgb{150, 220, 255});
    }
    game.player.hp = game.player.hp_max;
    game.wave_delay = 1000;
    game.update();
  }
  ScriptedKeyboard keyboard;
  LiveInput input;
  Random rng;
  SessionGame game;
  int n;
};

struct BandsResult {
  int bullets;
  double one_core_ms;
  double banded_ms;
};

// draw() per frame on one core and in `threads` bands, each frame both ways.
BandsResult time_bands(int n, int threads, int frames, ProfileStore& profile) {
  Canvas screen(WIDTH, HEIGHT);
  Stress stress(screen, n, profile);
  for (int f = 0; f < 30; ++f) stress.step();  // the shower spreads down the screen first
  std::vector<double> one, banded;
  for (int f = 0; f < frames; ++f) {
    stress.step();
    for (int k = 0; k < 2; ++k) {
      const bool bands = (f + k) % 2 == 0;
      stress.game.draw_threads = {bands ? threads : 1, 0};
      const auto start = Clock::now();
      stress.game.draw();
      (bands ? banded : one).push_back(ms_since(start));
    }
  }
  return {n, median(one), median(banded)};
}

// The bullets of one stress frame over an opaque backdrop, drawn as they were and as they are.
struct GlowResult {
  int bullets;
  double before_ms;
  double after_ms;
};

void draw_as_before(Canvas& c, const Projectile& p) {
  const double pulse = 0.65 + 0.35 * det::sin(p.age * 0.25);
  const int glow = static_cast<int>(p.radius * 2.1);
  const int alpha = static_cast<int>(55 * pulse);
  const int layer_x = to_pixel(p.x - glow - 2);
  const int layer_y = to_pixel(p.y - glow - 2);
  c.blend_circle(layer_x + glow + 2, layer_y + glow + 2, glow,
                 Rgba(p.color.r, p.color.g, p.color.b, alpha));
  const int cx = to_pixel(p.x);
  const int cy = to_pixel(p.y);
  c.fill_circle(cx, cy, p.radius, p.color);
  c.fill_circle(cx, cy, std::max(1, p.radius / 2), Rgb{255, 255, 255});
}

GlowResult time_glows(int n, int frames, ProfileStore& profile) {
  Canvas screen(WIDTH, HEIGHT);
  Stress stress(screen, n, profile);
  for (int f = 0; f < 60; ++f) stress.step();
  Canvas backdrop(WIDTH, HEIGHT);
  backdrop.fill(Rgba(12, 14, 30, 255));
  Canvas c = backdrop;
  std::vector<double> before, after;
  for (int f = 0; f < frames; ++f) {
    for (int k = 0; k < 2; ++k) {
      const bool old_way = (f + k) % 2 == 0;
      c = backdrop;
      const auto start = Clock::now();
      for (const Projectile& p : stress.game.enemy_projectiles) {
        if (old_way) {
          draw_as_before(c, p);
        } else {
          p.draw(c, 0, Shake{0, 0});
        }
      }
      (old_way ? before : after).push_back(ms_since(start));
    }
  }
  return {n, median(before), median(after)};
}

std::string load_now() {
  double one = 0, five = 0, fifteen = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &one, &five, &fifteen) != 3) one = five = fifteen = 0;
    std::fclose(f);
  }
  return format("%.2f / %.2f / %.2f", one, five, fifteen);
}

}  // namespace

int main(int argc, char** argv) {
  const bool markdown = take_flag(argc, argv, "--markdown");
  const bool quick = take_flag(argc, argv, "--quick");
  int threads = 4;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--threads") threads = std::max(2, std::atoi(argv[i + 1]));
  }
  const auto dir = std::filesystem::temp_directory_path() / "vellicor-bands-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "profile.json");
  ProfileStore profile(dir / "profile.json");
  profile.data["high_score"] = std::int64_t{1} << 40;  // no award saves inside a timed frame

  const std::string load_before = load_now();
  const int frames = quick ? 40 : 200;
  std::vector<BandsResult> bands;
  for (int n : {300, 1000, 1500, 2000, 5000, 20000}) {
    bands.push_back(time_bands(n, threads, n >= 20000 ? frames / 2 : frames, profile));
  }
  std::vector<GlowResult> glows;
  for (int n : {1000, 5000}) glows.push_back(time_glows(n, frames, profile));
  const std::string load_after = load_now();
  std::filesystem::remove_all(dir);

  const unsigned cores = std::thread::hardware_concurrency();
  if (!markdown) {
    std::printf("load %s before, %s after; %u cores; %d threads\n", load_before.c_str(),
                load_after.c_str(), cores, threads);
    for (const BandsResult& r : bands) {
      std::printf("%6d bullets: draw one core %.3f ms, %d bands %.3f ms (%.2f x)\n", r.bullets,
                  r.one_core_ms, threads, r.banded_ms, r.banded_ms / r.one_core_ms);
    }
    for (const GlowResult& r : glows) {
      std::printf("%6d bullets alone: as before %.3f ms, around the body %.3f ms (%.1f %% less)\n",
                  r.bullets, r.before_ms, r.after_ms, 100.0 * (1.0 - r.after_ms / r.before_ms));
    }
    return 0;
  }

  std::printf(
      "The session's `draw()` in the bullet stress, each frame drawn on one core and in %d "
      "bands (alternating order, same state); medians. Denominator: the same frames' one-core "
      "draw. Machine: %u cores, load average (1 / 5 / 15 min) %s before and %s after; bands "
      "gain only as far as that many cores are idle.\n\n",
      threads, cores, load_before.c_str(), load_after.c_str());
  Table t(
      {"enemy bullets", "one core", format("%d bands", threads), "x one core", "goal", "verdict"});
  for (const BandsResult& r : bands) {
    std::string goal, met;
    if (r.bullets == 5000) {
      goal = "<= 0.3 x";
      met = verdict(r.banded_ms <= 0.3 * r.one_core_ms);
    } else if (r.bullets == 20000) {
      goal = "<= 16.7 ms";
      met = verdict(r.banded_ms <= 16.7);
    }
    t.row({thousands(r.bullets), ms(r.one_core_ms), ms(r.banded_ms),
           times(r.banded_ms / r.one_core_ms), goal, met});
  }
  t.print();
  std::printf(
      "The bullets of one stress frame alone on an opaque backdrop, one core: each glow blended "
      "whole under its body as before, and around its body now (`Canvas::blend_circle_around`); "
      "the same pixels. Denominator: as before.\n\n");
  Table g({"enemy bullets", "as before", "around the body", "x as before", "goal", "verdict"});
  for (const GlowResult& r : glows) {
    const bool goal = r.bullets == 5000;
    g.row({thousands(r.bullets), ms(r.before_ms), ms(r.after_ms), times(r.after_ms / r.before_ms),
           goal ? "<= 0.85 x" : "", goal ? verdict(r.after_ms <= 0.85 * r.before_ms) : ""});
  }
  g.print();
  return 0;
}
