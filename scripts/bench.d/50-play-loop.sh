# The real loop during play (bench/play_loop_bench.cpp: main's start-up, then autoplayed play in
# a window), then the shipped executable seen from outside: build/vellicor on the title and in a
# session with the shoot key held, its CPU share and peak memory from /proc, and the X server's
# own CPU per frame over the same seconds.
bench_play_loop() {
  local seconds=$( ((QUICK)) && echo 5 || echo 20)
  SDL_AUDIODRIVER=dummy "$BUILD/bench/play_loop_bench" "$seconds" --markdown \
    --launched-at "$(date +%s%N)" || return

  e2e_start_game "$BUILD/vellicor"
  e2e_find_window || return
  xdotool windowfocus --sync "$E2E_WID" 2>/dev/null
  sleep 1
  local title session
  title=$(bench_outside "$seconds") || return
  xdotool key a
  sleep 0.2
  xdotool key Return
  sleep 0.3
  xdotool keydown j
  sleep 1
  session=$(bench_outside "$seconds") || return
  xdotool keyup j
  local hwm
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$E2E_GAME_PID/status")
  e2e_close_window
  e2e_wait_exit 3 || echo "vellicor did not exit after the close request" >&2

  echo "build/vellicor from outside (keys through XTEST), at 60 frames a second:"
  echo
  echo "| | process CPU | goal | verdict | X server CPU per frame |"
  echo "|---|---|---|---|---|"
  bench_outside_row "title" "$title" 3
  bench_outside_row "session, shoot held" "$session" 4
  awk -v k="$hwm" 'BEGIN {
    mb = k * 1024 / 1e6
    printf "| peak resident memory (VmHWM) | %.1f MB (%.1f MiB) | <= 48 MB | %s | |\n", mb, k / 1024,
      mb <= 48 ? "met" : "**missed**" }'
}

# bench_outside SECONDS: "GAME_TICKS XSERVER_TICKS WALL_NS" over SECONDS of the running game.
bench_outside() {
  local g0 x0 w0 g1 x1 w1
  g0=$(bench_ticks "$E2E_GAME_PID") x0=$(bench_ticks "$E2E_XVFB_PID") w0=$(date +%s%N)
  sleep "$1"
  g1=$(bench_ticks "$E2E_GAME_PID") x1=$(bench_ticks "$E2E_XVFB_PID") w1=$(date +%s%N)
  kill -0 "$E2E_GAME_PID" 2>/dev/null || { echo "the game ended while measured" >&2; return 1; }
  echo "$((g1 - g0)) $((x1 - x0)) $((w1 - w0))"
}

# bench_outside_row WHAT "GAME_TICKS XSERVER_TICKS WALL_NS" GOAL_PERCENT
bench_outside_row() {
  read -r game xserver wall <<<"$2"
  awk -v what="$1" -v g="$game" -v x="$xserver" -v w="$wall" -v hz="$BENCH_HZ" -v goal="$3" 'BEGIN {
    s = w / 1e9; share = 100 * g / hz / s; frames = 60 * s
    printf "| %s | %.2f %% of one core over %.0f s | <= %d %% | %s | %.3f ms (%.1f %% of a core) |\n",
      what, share, s, goal, share <= goal ? "met" : "**missed**", 1000 * x / hz / frames,
      100 * x / hz / s }'
}
bench_section play-loop "play_loop_bench vellicor wm_close" bench_play_loop
