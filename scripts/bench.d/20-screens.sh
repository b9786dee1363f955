# The backdrop, the front-end screens and the session frame, one frame per iteration
# (bench/backdrop_bench.cpp, Google Benchmark), against the cold write.
bench_screens() {
  local args=(--markdown)
  if ((QUICK)); then
    args+=(--benchmark_min_time=0.05)
  else
    args+=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
  fi
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$BUILD/bench/backdrop_bench" "${args[@]}"
}
bench_section screens "backdrop_bench" bench_screens
