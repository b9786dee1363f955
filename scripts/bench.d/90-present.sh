# Presenting at each window size and present path (scripts/bench-present.sh: bench/present_bench
# under its own 2560x1440 and 1920x1080 X servers), then the scalers and the merge of changed
# tiles on their own (bench/scaler_bench.cpp).
bench_present() {
  BENCH_PRESENT_BUILT=1 BUILD_DIR="$BUILD" scripts/bench-present.sh "$( ((QUICK)) && echo 3 || echo 10)" || return
  echo "The software path's parts, one whole frame each:"
  echo
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy bench_google "$BUILD/bench/scaler_bench" 20
}
bench_section present "present_bench scaler_bench" bench_present
