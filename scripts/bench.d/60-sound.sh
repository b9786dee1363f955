# Making a session's sound bank (bench/sound_bank_bench.cpp, Google Benchmark), against a frame.
bench_sound() {
  local args=(--markdown)
  if ((QUICK)); then
    args+=(--benchmark_min_time=0.1)
  else
    args+=(--benchmark_repetitions=10 --benchmark_report_aggregates_only=true)
  fi
  SDL_AUDIODRIVER=dummy "$BUILD/bench/sound_bank_bench" "${args[@]}"
}
bench_section sound "sound_bank_bench" bench_sound
