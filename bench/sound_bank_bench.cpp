// Making a sound bank: all six sounds, 45,864 sample frames, synthesised and handed to the mixer.
// It happens inside the frame that starts every new session, so each figure also gives its share
// of the 16.7 ms frame ("frame_share", 1.0 = a whole frame). Beside it, the synthesis alone, to
// show what the audio layer adds. Results and the command: docs/performance.md, "Sound".
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_support.h"
#include "core/playfield.h"
#include "platform/audio.h"
#include "core/random.h"
#include "presentation/sound_bank.h"
#include "presentation/synthesis.h"

namespace vellicor {
namespace {

// Seconds per iteration divided by the seconds of one frame.
benchmark::Counter frame_share() {
  return benchmark::Counter(
      1.0 / FPS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SoundBankConstruct(benchmark::State& state) {
  state.SetLabel("a whole bank: six sounds made and given to the mixer");
  Random rng(42);
  if (!audio::ensure_open()) {
    state.SkipWithError("no audio output (the dummy driver did not open)");
    return;
  }
  for (auto _ : state) {
    SoundBank bank(rng);
    benchmark::DoNotOptimize(bank.enabled);
  }
  state.counters["frame_share"] = frame_share();
  state.counters["frames"] = 45864;
}
BENCHMARK(BM_SoundBankConstruct)->Unit(benchmark::kMillisecond);

void BM_SynthesisOnly(benchmark::State& state) {
  state.SetLabel("the same six sample buffers, no audio layer");
  Random rng(42);
  for (auto _ : state) {
    benchmark::DoNotOptimize(to_pcm(tone_wave(900.0, 0.1, 0.3)).data());
    benchmark::DoNotOptimize(to_pcm(chord_wave({880.0, 1320.0}, 0.22, 0.24)).data());
    benchmark::DoNotOptimize(to_pcm(noise_wave(rng, 0.05, 0.22, 220.0)).data());
    benchmark::DoNotOptimize(to_pcm(noise_wave(rng, 0.08, 0.25, 360.0)).data());
    benchmark::DoNotOptimize(to_pcm(tone_wave(120.0, 0.14, 0.35)).data());
    benchmark::DoNotOptimize(to_pcm(chord_wave({440.0, 660.0, 880.0}, 0.45, 0.18)).data());
  }
  state.counters["frame_share"] = frame_share();
}
BENCHMARK(BM_SynthesisOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
  // Real mixing, no sound card: the dummy driver consumes the stream like a device would.
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  return vellicor::bench::run_google_benchmarks(
      argc, argv, [] { return 1000.0 / vellicor::FPS; }, "one frame at 60 fps");
}
