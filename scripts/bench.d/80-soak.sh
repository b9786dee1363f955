# Memory over many runs (bench/soak.cpp): autoplayed runs back to back, headless and unpaced.
# The two-hour soak and the LeakSanitizer soak are long runs of the same program, by hand.
bench_soak() {
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$BUILD/bench/soak" "$( ((QUICK)) && echo 120 || echo 900)" 11 --markdown
}
bench_section soak "soak" bench_soak
