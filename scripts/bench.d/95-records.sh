# Opening the records screen over a folder of 100 replays (bench/records_bench.cpp), against a
# frame: the opening frame and the frames while the folder is read and verified behind them;
# then the title over the same folder, whose look for the demo's run reads every file: on an
# ordinary disk, and with every read 20 ms slower (bench/slow_io_shim.cpp through LD_PRELOAD),
# where the shim counts the reads it slowed and how many the frame thread made.
bench_records() {
  local samples=20 slow_samples=3 shim="$BUILD/bench/libslow_io_shim.so"
  local counts="$E2E_TMP/slow-read-count" status=0
  ((QUICK)) && samples=5 slow_samples=1
  SDL_AUDIODRIVER=dummy "$BUILD/bench/records_bench" "$PWD/tests/replays" "$BUILD/bench" \
    "$samples" || status=1
  echo
  SDL_AUDIODRIVER=dummy SLOW_IO_MS=20 SLOW_IO_COUNT="$counts" LD_PRELOAD="$shim" \
    "$BUILD/bench/records_bench" "$PWD/tests/replays" "$BUILD/bench" "$slow_samples" --title-only ||
    status=1
  read -r slowed first <"$counts" 2>/dev/null || { slowed=0 first=0; }
  echo
  echo "The slow disk slowed $slowed reads, $first of them on the frame thread (goal: 0:" \
    "$( ((slowed > 0 && first == 0)) && echo met || echo '**missed**'))."
  return $status
}
bench_section records "records_bench slow_io_shim" bench_records
