// Bullets on every core, and the glows blended around their bodies: the session's draw() in the
// bullet stress (story_bench's scene: no waves, n enemy bullets kept in flight) on one core
// against the same frames drawn in bands on several, and the bullets alone drawn as they were
// (the whole glow blended, then body and core) against as they are. Side by side in one
// process, taking turns by blocks of frames (the bands) or every frame both ways (the bullets).
//
//   build/bench/bands_bench [--quick] [--markdown] [--threads N]
//
// Goals: 5,000 bullets in bands on 4 threads at most 0.3 x the one-core draw; 20,000 within
// one 16.7 ms frame on 4 threads; the bullets at least 15 % faster one-core than as they were.
// The figures hold only with as many idle cores as threads: the page states the machine's load.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "actors/effects.h"
#include "app/profile_store.h"
#include "app/story_session.h"
#include "bench_support.h"
#include "core/det_math.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "draw/canvas_kernels.h"
#include "draw/draw_bands.h"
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

// One core and bands take turns by blocks of frames, each block's first frames untimed: a frame
// drawn right after the other way finds the picture in other cores' caches, which the game,
// drawing every frame the same way, never does.
constexpr int BLOCK = 10;
constexpr int SETTLE = 2;

struct BandsResult {
  int bullets;
  double one_core_ms;
  double banded_ms;
};

// draw() per frame on one core and in `threads` bands, by turns.
BandsResult time_bands(int n, int threads, int frames, ProfileStore& profile) {
  Canvas screen(WIDTH, HEIGHT);
  Stress stress(screen, n, profile);
  for (int f = 0; f < 30; ++f) stress.step();  // the shower spreads down the screen first
  std::vector<double> one, banded;
  for (int f = 0; f < 2 * frames; ++f) {
    stress.step();
    {
      const bool bands = (f / BLOCK) % 2 == 0;
      stress.game.draw_threads = {bands ? threads : 1, 0};
      const auto start = Clock::now();
      stress.game.draw();
      if (f % BLOCK >= SETTLE) (bands ? banded : one).push_back(ms_since(start));
    }
  }
  return {n, median(one), median(banded)};
}

// The actor drawing alone, as the session does it: the bullets of a stress frame drawn on a
// screen with every tracker on (damage with an underlay, change marks), on one core and in
// bands (weighed by where the bullets are, each band drawing those that reach it; what the frame
// waits for of the weighing counted in).
BandsResult time_actor_bands(int n, int threads, int frames, ProfileStore& profile) {
  Canvas screen(WIDTH, HEIGHT);
  Stress stress(screen, n, profile);
  for (int f = 0; f < 30; ++f) stress.step();
  Canvas backdrop(WIDTH, HEIGHT);
  backdrop.fill(Rgba(12, 14, 30, 255));
  Canvas panel(200, 720);
  panel.fill(Rgba(30, 30, 60, 255));
  Canvas c(WIDTH, HEIGHT);
  c.track_changes();
  BandedDrawing banded(threads);
  RowReach reach;
  std::vector<std::vector<std::uint32_t>> picked(static_cast<std::size_t>(threads));
  const std::vector<Projectile>& bullets = stress.game.enemy_projectiles;
  std::vector<double> one, in_bands;
  for (int f = 0; f < 2 * frames; ++f) {
    stress.step();
    {
      const bool bands = (f / BLOCK) % 2 == 0;
      // As the session: the bullets weighed on the workers while the frame's other work is done
      // (here putting the backdrop back), then drawn. Timed: what the frame waits for, the
      // weighing's start and then from its end on.
      auto place = [&](std::size_t i) {
        return std::pair<double, int>(bullets[i].y, bullets[i].draw_reach());
      };
      auto start = Clock::now();
      if (bands) banded.start_weighing(reach, HEIGHT, bullets.size(), place);
      double ms = ms_since(start);
      c.copy_from(backdrop, {0, 0, WIDTH, HEIGHT}, 0, 0);
      c.start_damage();
      c.add_underlay(panel, {0, 0, 200, 720});
      start = Clock::now();
      if (bands) {
        banded.weighed();
        banded.draw(c, reach, [&](Canvas& band, int b) {
          std::vector<std::uint32_t>& mine = picked[std::size_t(b)];
          const std::size_t n = reach.select(banded.starts()[std::size_t(b)],
                                             banded.starts()[std::size_t(b) + 1], mine);
          for (std::size_t i = 0; i < n; ++i) bullets[mine[i]].draw(band, 0, Shake{0, 0});
        });
      } else {
        for (const Projectile& p : bullets) p.draw(c, 0, Shake{0, 0});
      }
      if (f % BLOCK >= SETTLE) (bands ? in_bands : one).push_back(ms + ms_since(start));
      c.clear_underlays();
      c.clear_changes();
    }
  }
  return {n, median(one), median(in_bands)};
}

// The bullets of one stress frame over an opaque backdrop, drawn as they were and as they are.
struct GlowResult {
  int bullets;
  double before_ms;
  double after_ms;
};

// The bullet drawing as it was before the glows went around their bodies, kept here as the
// baseline: the whole glow blended, then body and core filled, through the kernels of then
// (the AVX2 ones, whose short runs and run tails took masked stores; rows not prefetched).
// Pixels only: no tracking, on both sides.
#if defined(VELLICOR_CANVAS_X86)
__attribute__((target("avx2"))) void fill_before(std::uint32_t* p, std::size_t n, std::uint32_t v) {
  const __m256i w = _mm256_set1_epi32(int(v));
  for (; n >= 8; n -= 8, p += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), w);
  if (n == 0) return;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(p),
                         _mm256_cmpgt_epi32(_mm256_set1_epi32(int(n)), lane), w);
}

__attribute__((target("avx2"))) void blend_part_before(std::uint32_t* p, int k,
                                                       const kernels::Source& s, __m256i bias,
                                                       __m256i ia) {
  const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(k), lane);
  auto* q = reinterpret_cast<int*>(p);
  const __m256i d = _mm256_maskload_epi32(q, mask);
  const __m256i a = _mm256_or_si256(_mm256_and_si256(d, amask), _mm256_andnot_si256(mask, amask));
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, amask)) != -1) {
    for (int i = 0; i < k; ++i) p[i] = s.blend(p[i]);
    return;
  }
  _mm256_maskstore_epi32(q, mask, kernels::blend8_const_avx2(d, bias, ia));
}

__attribute__((target("avx2"))) void blend_before(std::uint32_t* p, int n,
                                                  const kernels::Source& s) {
  const __m256i ia = _mm256_set1_epi16(short(s.ia));
  const __m256i bias = _mm256_set1_epi64x(static_cast<long long>(s.bias4));
  if (n >= 8) {
    auto* first = reinterpret_cast<__m256i*>(p);
    auto* last = reinterpret_cast<__m256i*>(p + n - 8);
    const __m256i d0 = _mm256_loadu_si256(first);
    const __m256i d1 = _mm256_loadu_si256(last);
    if (kernels::opaque8_avx2(d0) && kernels::opaque8_avx2(d1)) {
      const __m256i r0 = kernels::blend8_const_avx2(d0, bias, ia);
      const __m256i r1 = kernels::blend8_const_avx2(d1, bias, ia);
      const int a = int((0u - (reinterpret_cast<std::uintptr_t>(p) >> 2)) & 7u);
      for (int i = a; i + 8 <= n; i += 8) kernels::blend_group_avx2<true>(p + i, s, bias, ia);
      _mm256_storeu_si256(first, r0);
      _mm256_storeu_si256(last, r1);
      return;
    }
  }
  int i = 0;
  for (; i + 8 <= n; i += 8) kernels::blend_group_avx2<false>(p + i, s, bias, ia);
  if (i < n) blend_part_before(p + i, n - i, s, bias, ia);
}

// Half-widths of the disc rows by the disc rule, per radius, as the canvas's table.
const std::vector<int>& disc_rows(int r) {
  static std::vector<std::vector<int>> table(129);
  std::vector<int>& rows = table[std::size_t(r)];
  if (rows.empty()) {
    for (int dy = 0; dy <= r; ++dy) {
      int s = 0;
      while ((s + 1) * (s + 1) <= r * r + r - dy * dy) ++s;
      rows.push_back(s);
    }
  }
  return rows;
}

__attribute__((target("avx2"))) void disc_before(std::uint32_t* data, int cx, int cy, int r,
                                                 std::uint32_t packed, bool blend) {
  const kernels::Source src(packed);
  if ((blend && src.sa == 0) || r < 1 || r > 128) return;
  const std::vector<int>& rows = disc_rows(r);
  for (int y = std::max(0, cy - r); y <= std::min(HEIGHT - 1, cy + r); ++y) {
    const int s = rows[std::size_t(std::abs(y - cy))];
    const int x0 = std::max(0, cx - s), x1 = std::min(WIDTH - 1, cx + s);
    if (x0 > x1) continue;
    std::uint32_t* p = data + std::size_t(y) * WIDTH + x0;
    if (blend && src.sa != 255) {
      blend_before(p, x1 - x0 + 1, src);
    } else {
      fill_before(p, std::size_t(x1 - x0 + 1), packed);
    }
  }
}
#endif

void draw_as_before(std::uint32_t* data, const Projectile& p) {
#if defined(VELLICOR_CANVAS_X86)
  const double pulse = 0.65 + 0.35 * det::sin(p.age * 0.25);
  const int glow = static_cast<int>(p.radius * 2.1);
  const int alpha = static_cast<int>(55 * pulse);
  const int layer_x = to_pixel(p.x - glow - 2);
  const int layer_y = to_pixel(p.y - glow - 2);
  auto pk = [](int r, int g, int b, int a) {
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) |
           std::uint32_t(b);
  };
  disc_before(data, layer_x + glow + 2, layer_y + glow + 2, glow,
              pk(p.color.r, p.color.g, p.color.b, alpha), true);
  const int cx = to_pixel(p.x);
  const int cy = to_pixel(p.y);
  disc_before(data, cx, cy, p.radius, pk(p.color.r, p.color.g, p.color.b, 255), false);
  disc_before(data, cx, cy, std::max(1, p.radius / 2), 0xFFFFFFFFu, false);
#else
  (void)data;
  (void)p;
#endif
}

GlowResult time_glows(int n, int frames, ProfileStore& profile) {
  Canvas screen(WIDTH, HEIGHT);
  Stress stress(screen, n, profile);
  for (int f = 0; f < 60; ++f) stress.step();
  Canvas backdrop(WIDTH, HEIGHT);
  backdrop.fill(Rgba(12, 14, 30, 255));
  Canvas c = backdrop;
  std::vector<double> before, after;
  Canvas before_picture(WIDTH, HEIGHT), after_picture(WIDTH, HEIGHT);
  for (int f = 0; f < frames; ++f) {
    for (int k = 0; k < 2; ++k) {
      const bool old_way = (f + k) % 2 == 0;
      c = backdrop;
      const auto start = Clock::now();
      std::uint32_t* data = c.pixels();
      for (const Projectile& p : stress.game.enemy_projectiles) {
        if (old_way) {
          draw_as_before(data, p);
        } else {
          p.draw(c, 0, Shake{0, 0});
        }
      }
      (old_way ? before : after).push_back(ms_since(start));
      if (f == 0) (old_way ? before_picture : after_picture) = c;
    }
  }
  if (!std::equal(before_picture.pixels(), before_picture.pixels() + WIDTH * HEIGHT,
                  static_cast<const Canvas&>(after_picture).pixels())) {
    std::fprintf(stderr, "bands_bench: the bullets drawn as before and now differ\n");
    std::exit(1);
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
  std::vector<BandsResult> actors;
  for (int n : {1000, 5000, 20000}) {
    actors.push_back(time_actor_bands(n, threads, n >= 20000 ? frames / 2 : frames, profile));
  }
  std::vector<GlowResult> glows;
  for (int n : {1000, 5000}) glows.push_back(time_glows(n, frames, profile));
  const std::string load_after = load_now();
  std::filesystem::remove_all(dir);

  const unsigned cores = std::thread::hardware_concurrency();
  if (!markdown) {
    std::printf("load %s before, %s after; %u cores; %d threads\n", load_before.c_str(),
                load_after.c_str(), cores, threads);
    for (const BandsResult& r : actors) {
      std::printf("%6d bullets: actors one core %.3f ms, %d threads %.3f ms (%.2f x)\n", r.bullets,
                  r.one_core_ms, threads, r.banded_ms, r.banded_ms / r.one_core_ms);
    }
    for (const BandsResult& r : bands) {
      std::printf("%6d bullets: draw one core %.3f ms, %d threads %.3f ms (%.2f x)\n", r.bullets,
                  r.one_core_ms, threads, r.banded_ms, r.banded_ms / r.one_core_ms);
    }
    for (const GlowResult& r : glows) {
      std::printf("%6d bullets alone: as before %.3f ms, around the body %.3f ms (%.1f %% less)\n",
                  r.bullets, r.before_ms, r.after_ms, 100.0 * (1.0 - r.after_ms / r.before_ms));
    }
    return 0;
  }

  std::printf(
      "The actor drawing as the session does it, alone: the bullets of a stress frame on the "
      "screen with every tracker on, on one core and in %d threads (a band each; the bullets "
      "weighed on the workers while the frame puts its "
      "backdrop back, what the frame waits for of it counted in; taking turns by "
      "blocks of 10 frames, the first 2 of each untimed); medians. Denominator: the same frames on "
      "one core. Machine: %u "
      "cores, load average (1 / 5 / 15 min) %s before and %s after; bands gain only as far as "
      "that many cores are idle.\n\n",
      threads, cores, load_before.c_str(), load_after.c_str());
  Table a({"enemy bullets", "one core", format("%d threads", threads), "x one core",
           "per 1,000 (threads)", "goal", "verdict"});
  for (const BandsResult& r : actors) {
    std::string goal, met;
    const bool ratio_goal = r.bullets == 5000;
    if (ratio_goal) {
      goal = "<= 0.3 x";
      met = verdict(r.banded_ms <= 0.3 * r.one_core_ms);
    } else if (r.bullets == 20000) {
      goal = "<= 16.7 ms";
      met = verdict(r.banded_ms <= 16.7);
    }
    // The ratio under a goal to three places, so that the figure shows the verdict's side.
    const double ratio = r.banded_ms / r.one_core_ms;
    a.row({thousands(r.bullets), ms(r.one_core_ms), ms(r.banded_ms),
           ratio_goal ? format("%.3f x", ratio) : times(ratio),
           ms(r.banded_ms / (r.bullets / 1000.0)), goal, met});
  }
  a.print();
  std::printf(
      "The whole of the session's `draw()` in the bullet stress (each band puts the kept "
      "background back on its own rows before its actors; the HUD stays on one core), each "
      "frame drawn on one core and on %d "
      "threads (taking turns by blocks of 10 frames, the first 2 of each untimed); medians. "
      "Denominator: the same frames' one-core "
      "draw. Machine: %u cores, load average (1 / 5 / 15 min) %s before and %s after; bands "
      "gain only as far as that many cores are idle.\n\n",
      threads, cores, load_before.c_str(), load_after.c_str());
  const int threshold = VellicorGame::default_draw_threads().min_actors;
  Table t({"enemy bullets", "one core", format("%d threads", threads), "x one core", "the game"});
  for (const BandsResult& r : bands) {
    t.row({thousands(r.bullets), ms(r.one_core_ms), ms(r.banded_ms),
           times(r.banded_ms / r.one_core_ms), r.bullets >= threshold ? "bands" : "one core"});
  }
  t.print();
  std::printf(
      "The bullets of one stress frame alone on an opaque backdrop, one core, no tracking: as "
      "before (each glow blended whole under its body, through the kernels of then, kept in "
      "the benchmark) and now (glow, body and core in one pass, `Canvas::glowing_circle`: "
      "the glow blended only beside the body on each row, rows straight from the disc tables "
      "and prefetched, no masked stores); the same pixels, each frame both ways. Denominator: "
      "as before.\n\n");
  Table g({"enemy bullets", "as before", "around the body", "x as before", "goal", "verdict"});
  for (const GlowResult& r : glows) {
    const bool goal = r.bullets == 5000;
    g.row({thousands(r.bullets), ms(r.before_ms), ms(r.after_ms), times(r.after_ms / r.before_ms),
           goal ? "<= 0.85 x" : "", goal ? verdict(r.after_ms <= 0.85 * r.before_ms) : ""});
  }
  g.print();
  return 0;
}
