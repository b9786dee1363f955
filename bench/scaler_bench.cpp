// The CPU side of presenting a scaled picture: the whole 1280 x 720 frame scaled into a window
// of each size by the software path (blocks, bilinear, nearest), and the merging of a frame's
// changed tiles into the rectangles sent to the display. Each against one 1280 x 720 write from
// cold memory timed in the same run. The whole present (this process and the X server) is
// measured by scripts/bench-present.sh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/profile_store.h"
#include "app/story_session.h"
#include "bench_support.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "draw/present_rects.h"
#include "draw/scaler.h"
#include "input/live_input.h"
#include "support/autoplay.h"
#include "support/scripted_keyboard.h"

namespace vellicor {
namespace {

// A session frame of the first wave, as the picture to scale (the cost does not depend on it).
const Canvas& picture() {
  static const Canvas frame = [] {
    Canvas screen(WIDTH, HEIGHT);
    ScriptedKeyboard keyboard;
    LiveInput input{keyboard};
    Random rng{42};
    ProfileStore profile{std::filesystem::temp_directory_path() / "vellicor-bench-no-profile.json"};
    SessionGame game{screen, input, rng, profile};
    for (int i = 0; i < 200; ++i) game.update();
    game.draw();
    return Canvas(screen);
  }();
  return frame;
}

void scale_whole(benchmark::State& state, int dw, int dh, PictureScaler::Filter filter,
                 const char* label) {
  state.SetLabel(label);
  const Canvas& src = picture();
  const PictureScaler scaler(WIDTH, HEIGHT, dw, dh, filter);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh);
  for (auto _ : state) {
    scaler.scale(src.pixels(), WIDTH, out.data(), dw, {0, 0, dw, dh});
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_ScaleCopy1x(benchmark::State& state) {
  scale_whole(state, 1280, 720, PictureScaler::Filter::bilinear,
              "1280 x 720 copied 1:1 (a framebuffer the canvas cannot draw into)");
}
BENCHMARK(BM_ScaleCopy1x);

void BM_ScaleBlocks2x(benchmark::State& state) {
  scale_whole(state, 2560, 1440, PictureScaler::Filter::bilinear, "2560 x 1440: 2 x 2 blocks");
}
BENCHMARK(BM_ScaleBlocks2x);

void BM_ScaleBlocks3x(benchmark::State& state) {
  scale_whole(state, 3840, 2160, PictureScaler::Filter::bilinear, "3840 x 2160: 3 x 3 blocks");
}
BENCHMARK(BM_ScaleBlocks3x);

void BM_ScaleBilinear1920(benchmark::State& state) {
  scale_whole(state, 1920, 1080, PictureScaler::Filter::bilinear, "1920 x 1080 (1.5 x), bilinear");
}
BENCHMARK(BM_ScaleBilinear1920);

void BM_ScaleNearest1920(benchmark::State& state) {
  scale_whole(state, 1920, 1080, PictureScaler::Filter::nearest, "1920 x 1080 (1.5 x), nearest");
}
BENCHMARK(BM_ScaleNearest1920);

void BM_ScaleBilinear1024(benchmark::State& state) {
  scale_whole(state, 1024, 576, PictureScaler::Filter::bilinear, "1024 x 576 (0.8 x), bilinear");
}
BENCHMARK(BM_ScaleBilinear1024);

// The changed tiles of 600 frames of autoplayed play, as the window sees them.
const std::vector<std::vector<std::uint8_t>>& play_marks() {
  static const std::vector<std::vector<std::uint8_t>> marks = [] {
    std::vector<std::vector<std::uint8_t>> all;
    Canvas screen(WIDTH, HEIGHT);
    ScriptedKeyboard keyboard;
    LiveInput input{keyboard};
    Random rng{7};
    ProfileStore profile{std::filesystem::temp_directory_path() / "vellicor-bench-no-profile.json"};
    SessionGame game{screen, input, rng, profile};
    testing::Autoplay pilot;
    screen.track_changes();
    game.draw();
    const std::size_t n = static_cast<std::size_t>(screen.damage_cols()) * screen.damage_rows();
    for (int f = 0; f < 1200 && !game.finished; ++f) {
      screen.clear_changes();
      keyboard.keys = pilot.decide(game);
      game.update();
      game.draw();
      if (f >= 600) all.emplace_back(screen.change_marks(), screen.change_marks() + n);
    }
    return all;
  }();
  return marks;
}

void BM_ChangedRects(benchmark::State& state) {
  state.SetLabel("a play frame's changed tiles merged into rectangles (frames 600 to 1200)");
  const auto& marks = play_marks();
  const Canvas& any = picture();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto rects = changed_rects(marks[i].data(), any.damage_cols(), any.damage_rows(),
                                     Canvas::DAMAGE_TILE, WIDTH, HEIGHT);
    benchmark::DoNotOptimize(rects.data());
    i = (i + 1) % marks.size();
  }
}
BENCHMARK(BM_ChangedRects);

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
  return vellicor::bench::run_google_drawing_benchmarks(argc, argv);
}
