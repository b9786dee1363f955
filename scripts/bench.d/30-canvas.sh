# The drawing layer against its peers, SDL and Cairo, on one synthetic busy frame
# (bench/canvas_bench.cpp).
bench_canvas() {
  SDL_VIDEODRIVER=dummy "$BUILD/bench/canvas_bench" "$( ((QUICK)) && echo 10 || echo 60)" --markdown
}
bench_section canvas "canvas_bench" bench_canvas
