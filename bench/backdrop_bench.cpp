// The backdrop, the session background, the HUD and the two front-end screens, each one frame
// per iteration, beside one full-window opaque fill (the memory-bandwidth floor) measured in the
// same run. Results and the command: docs/performance.md, "Backdrop, HUD and screens".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/story_session.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "input/live_input.h"
#include "platform/canvas.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "presentation/backdrop.h"
#include "support/scripted_keyboard.h"

namespace vellicor {
namespace {

// A profile path that is never written: the benchmarks end no run.
std::filesystem::path scratch_profile() {
  return std::filesystem::temp_directory_path() / "vellicor-bench-no-profile.json";
}

void BM_WindowFill(benchmark::State& state) {
  Canvas screen(WIDTH, HEIGHT);
  int i = 0;
  for (auto _ : state) {
    screen.fill({8, 12, static_cast<int>(++i & 63)});
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_WindowFill);

void BM_BackdropAfresh(benchmark::State& state) {
  Canvas screen(WIDTH, HEIGHT);
  std::int64_t frame = 0;
  for (auto _ : state) {
    draw_builtin_background(screen, ++frame, {0, 0});
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_BackdropAfresh);

void BM_BackdropCached(benchmark::State& state) {
  Canvas screen(WIDTH, HEIGHT);
  Backdrop backdrop;
  std::int64_t frame = 0;
  for (auto _ : state) {
    backdrop.draw(screen, ++frame, {0, 0});
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_BackdropCached);

struct Session {
  Canvas screen{WIDTH, HEIGHT};
  ScriptedKeyboard keyboard;
  LiveInput input{keyboard};
  Random rng{42};
  ProfileStore profile{scratch_profile()};
  SessionGame game{screen, input, rng, profile};
};

void BM_SessionBackground(benchmark::State& state) {
  auto s = std::make_unique<Session>();
  for (auto _ : state) {
    s->game.draw_background({0, 0});
    benchmark::DoNotOptimize(s->screen.pixels());
  }
}
BENCHMARK(BM_SessionBackground);

void BM_SessionHud(benchmark::State& state) {
  auto s = std::make_unique<Session>();
  s->game.combo = 5;
  s->game.combo_timer = 100;
  for (auto _ : state) {
    s->game.draw_ui();
    benchmark::DoNotOptimize(s->screen.pixels());
  }
}
BENCHMARK(BM_SessionHud);

void BM_SessionDrawFirstWave(benchmark::State& state) {
  auto s = std::make_unique<Session>();
  for (int i = 0; i < 120; ++i) s->game.update();  // the first wave is up and firing
  for (auto _ : state) {
    s->game.draw();
    benchmark::DoNotOptimize(s->screen.pixels());
  }
}
BENCHMARK(BM_SessionDrawFirstWave);

struct App {
  Canvas screen{WIDTH, HEIGHT};
  ScriptedKeyboard keyboard;
  LiveInput input{keyboard};
  Random rng{42};
  VellicorApp app{screen, input, rng, scratch_profile()};
};

void BM_TitleScreen(benchmark::State& state) {
  auto a = std::make_unique<App>();
  for (auto _ : state) {
    a->app.draw_title();
    benchmark::DoNotOptimize(a->screen.pixels());
  }
}
BENCHMARK(BM_TitleScreen);

void BM_StorySelectScreen(benchmark::State& state) {
  auto a = std::make_unique<App>();
  for (auto _ : state) {
    a->app.draw_story_select();
    benchmark::DoNotOptimize(a->screen.pixels());
  }
}
BENCHMARK(BM_StorySelectScreen);

}  // namespace
}  // namespace vellicor

BENCHMARK_MAIN();
