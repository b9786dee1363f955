# Making a session's sound bank (bench/sound_bank_bench.cpp, Google Benchmark), against a frame.
bench_sound() {
  SDL_AUDIODRIVER=dummy bench_google "$BUILD/bench/sound_bank_bench" 10
}
bench_section sound "sound_bank_bench" bench_sound
