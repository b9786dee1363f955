// The backdrop, the front-end screens and the session frame as the game draws them, one frame
// per iteration, each against one 1280 x 720 write from cold memory timed in the same run.
// Results and the command: docs/performance.md (scripts/bench-all.sh writes the table).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "app/story_session.h"
#include "app/vellicor_app.h"
#include "bench_support.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "platform/keyboard.h"
#include "presentation/backdrop.h"
#include "support/scripted_keyboard.h"

namespace vellicor {
namespace {

// A profile path that is never written: the benchmarks end no run.
std::filesystem::path scratch_profile() {
  return std::filesystem::temp_directory_path() / "vellicor-bench-no-profile.json";
}

// The cache-hot counterpart of the denominator: the same write with the window in cache.
void BM_WindowFillHot(benchmark::State& state) {
  state.SetLabel("one 1280 x 720 opaque fill, cache-hot");
  Canvas screen(WIDTH, HEIGHT);
  int i = 0;
  for (auto _ : state) {
    screen.fill({8, 12, static_cast<int>(++i & 63)});
    benchmark::DoNotOptimize(std::as_const(screen).pixels());
  }
}
BENCHMARK(BM_WindowFillHot);

void BM_BackdropAfresh(benchmark::State& state) {
  state.SetLabel("`draw_builtin_background`, nothing kept");
  Canvas screen(WIDTH, HEIGHT);
  std::int64_t frame = 0;
  for (auto _ : state) {
    draw_builtin_background(screen, ++frame, {0, 0});
    benchmark::DoNotOptimize(std::as_const(screen).pixels());
  }
}
BENCHMARK(BM_BackdropAfresh);

void BM_BackdropCached(benchmark::State& state) {
  state.SetLabel("`Backdrop::draw`: the kept backdrop and the snow");
  Canvas screen(WIDTH, HEIGHT);
  Backdrop backdrop;
  std::int64_t frame = 0;
  for (auto _ : state) {
    backdrop.draw(screen, ++frame, {0, 0});
    benchmark::DoNotOptimize(std::as_const(screen).pixels());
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

// A session frame before the first wave: the kept background put back where the last frame
// drew, the ship and the HUD. The fixed part of every session frame.
void BM_SessionDrawIdle(benchmark::State& state) {
  state.SetLabel("a session frame, nothing but the ship and the HUD");
  auto s = std::make_unique<Session>();
  s->game.draw();
  for (auto _ : state) {
    s->game.draw();
    benchmark::DoNotOptimize(std::as_const(s->screen).pixels());
  }
}
BENCHMARK(BM_SessionDrawIdle);

void BM_SessionDrawFirstWave(benchmark::State& state) {
  state.SetLabel("a session frame, the first wave firing");
  auto s = std::make_unique<Session>();
  for (int i = 0; i < 120; ++i) s->game.update();  // the first wave is up and firing
  for (auto _ : state) {
    s->game.draw();
    benchmark::DoNotOptimize(std::as_const(s->screen).pixels());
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
  state.SetLabel("`TitleScreen::draw`: backdrop, veil, three texts");
  auto a = std::make_unique<App>();
  for (auto _ : state) {
    a->app.title_screen.draw();
    benchmark::DoNotOptimize(std::as_const(a->screen).pixels());
  }
}
BENCHMARK(BM_TitleScreen);

void BM_StorySelectScreen(benchmark::State& state) {
  state.SetLabel("`StorySelectScreen::draw`");
  auto a = std::make_unique<App>();
  for (auto _ : state) {
    a->app.story_select_screen.draw();
    benchmark::DoNotOptimize(std::as_const(a->screen).pixels());
  }
}
BENCHMARK(BM_StorySelectScreen);

void BM_PracticeScreen(benchmark::State& state) {
  state.SetLabel("`PracticeScreen::draw`: the waves, the level and the best");
  auto a = std::make_unique<App>();
  a->app.practice_screen.open();
  for (auto _ : state) {
    a->app.practice_screen.draw();
    benchmark::DoNotOptimize(std::as_const(a->screen).pixels());
  }
}
BENCHMARK(BM_PracticeScreen);

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
  return vellicor::bench::run_google_drawing_benchmarks(argc, argv);
}
