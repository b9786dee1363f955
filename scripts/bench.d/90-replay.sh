# Keeping a replay in the frame that ends a run (bench/replay_bench.cpp), against a frame, and
# the size of a whole story's replay.
bench_replay() {
  local runs=40
  ((QUICK)) && runs=10
  SDL_AUDIODRIVER=dummy "$BUILD/bench/replay_bench" "$BUILD/bench" "$runs"
}
bench_section replay "replay_bench" bench_replay
