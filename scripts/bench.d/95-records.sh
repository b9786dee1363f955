# Opening the records screen over a folder of 100 replays (bench/records_bench.cpp), against a
# frame: the opening frame and the frames while the folder is read and verified behind them.
bench_records() {
  local samples=20
  ((QUICK)) && samples=5
  SDL_AUDIODRIVER=dummy "$BUILD/bench/records_bench" "$PWD/tests/replays" "$BUILD/bench" "$samples"
}
bench_section records "records_bench" bench_records
