# The real frame loop on the title scene in a window (bench/frame_loop_bench.cpp), drawn and
# not drawn.
bench_frame_loop() {
  local seconds=$( ((QUICK)) && echo 3 || echo 10)
  SDL_AUDIODRIVER=dummy "$BUILD/bench/frame_loop_bench" "$seconds" --markdown || return
  SDL_AUDIODRIVER=dummy "$BUILD/bench/frame_loop_bench" "$seconds" --no-draw --markdown
}
bench_section frame-loop "frame_loop_bench" bench_frame_loop
