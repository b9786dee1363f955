# No file work in a frame (bench/writer_bench.cpp): a whole autoplayed story on a fresh profile in
# a window, with every file write, fsync and rename 50 ms slower (bench/slow_io_shim.cpp through
# LD_PRELOAD), against the same without the slow disk, and against the writes waited for in
# their frame as the game did before (--in-frame). The files are checked afterwards; the shim
# counts the calls it slowed, and how many of them the frame thread made.
bench_writer() {
  local shim="$BUILD/bench/libslow_io_shim.so" counts="$E2E_TMP/slow-io-count" status=0
  echo "Denominator: one frame at 60 fps (16.7 ms)."
  echo
  SDL_AUDIODRIVER=dummy "$BUILD/bench/writer_bench" --markdown | sed 's/^| writes on the writer.s thread |/| writes on the writer'"'"'s thread, an ordinary disk |/' || status=1
  echo
  SDL_AUDIODRIVER=dummy SLOW_IO_COUNT="$counts" LD_PRELOAD="$shim" "$BUILD/bench/writer_bench" --markdown |
    sed 's/^| writes on the writer.s thread |/| writes on the writer'"'"'s thread, every write, fsync and rename 50 ms slower |/' || status=1
  read -r slowed first <"$counts" 2>/dev/null || { slowed=0 first=0; }
  echo
  echo "The slow disk slowed $slowed calls, $first of them on the frame thread (goal: 0:" \
    "$( ((first == 0)) && echo met || echo '**missed**'))."
  if ((!QUICK)); then
    echo
    SDL_AUDIODRIVER=dummy LD_PRELOAD="$shim" "$BUILD/bench/writer_bench" --markdown --in-frame |
      sed 's/^| writes waited for in their frame (as before) |/| writes waited for in their frame (as before), 50 ms slower |/'
  fi
  return $status
}
bench_section writer "writer_bench slow_io_shim" bench_writer
