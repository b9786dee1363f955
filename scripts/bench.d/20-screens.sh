# The backdrop, the front-end screens and the session frame, one frame per iteration
# (bench/backdrop_bench.cpp, Google Benchmark), against the cold write.
bench_screens() {
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy bench_google "$BUILD/bench/backdrop_bench" 5
}
bench_section screens "backdrop_bench" bench_screens
