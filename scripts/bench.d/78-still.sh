# A still picture costs almost nothing: build/vellicor from outside, its CPU and the X server's
# over the same seconds, on the title (always moving: the blinking prompt, the snow) and in a
# paused run, at 1 x, 2 x (--scale 2) and full screen (--fullscreen) on a 2560 x 1440 X server
# of its own; then the title with a gamepad plugged in (SDL's virtual joystick attached from
# outside through bench/virtual_pad_shim.cpp: this machine has no uinput) against without.
bench_still() {
  local seconds=$( ((QUICK)) && echo 4 || echo 10)
  local main_display=$DISPLAY main_xvfb=$E2E_XVFB_PID
  E2E_XVFB_SIZE=2560x1440 e2e_start_xvfb || return
  local big_xvfb=$E2E_XVFB_PID
  local ok=0 how args title paused
  echo "build/vellicor (keys through XTEST), $seconds s each; CPU in % of one core:"
  echo
  echo "| window | title: game | title: X server | paused run: game | paused run: X server | goal | verdict |"
  echo "|---|---|---|---|---|---|---|"
  for how in "1 x" "2 x" "full screen"; do
    case $how in
      "1 x") args=() ;;
      "2 x") args=(--scale 2) ;;
      *) args=(--fullscreen) ;;
    esac
    e2e_start_game "$BUILD/vellicor" -- "${args[@]}"
    e2e_find_window || { ok=1; break; }
    xdotool windowfocus --sync "$E2E_WID" 2>/dev/null
    sleep 1
    title=$(bench_still_measure "$seconds") || { ok=1; break; }
    xdotool key a
    sleep 0.2
    xdotool key Return
    sleep 1
    xdotool key p
    sleep 0.5
    paused=$(bench_still_measure "$seconds") || { ok=1; break; }
    e2e_close_window
    e2e_wait_exit 5 || echo "vellicor did not exit after the close request" >&2
    read -r tg tx tw <<<"$title"
    read -r pg px pw <<<"$paused"
    awk -v how="$how" -v tg="$tg" -v tx="$tx" -v tw="$tw" -v pg="$pg" -v px="$px" -v pw="$pw" \
      -v hz="$BENCH_HZ" 'BEGIN {
        t = 100 * tg / hz / (tw / 1e9); txs = 100 * tx / hz / (tw / 1e9)
        p = 100 * pg / hz / (pw / 1e9); pxs = 100 * px / hz / (pw / 1e9)
        printf "| %s | %.2f | %.2f | %.2f | %.2f | paused <= title | %s |\n", how, t, txs, p, pxs,
          p <= t ? "met" : "**missed**" }'
  done
  kill "$big_xvfb" 2>/dev/null
  wait "$big_xvfb" 2>/dev/null
  export DISPLAY=$main_display
  E2E_XVFB_PID=$main_xvfb
  ((ok == 0)) || return 1

  local plain pad
  e2e_start_game "$BUILD/vellicor"
  e2e_find_window || return
  sleep 1
  plain=$(bench_still_measure "$seconds") || return
  e2e_close_window
  e2e_wait_exit 5 || echo "vellicor did not exit after the close request" >&2
  e2e_start_game "$BUILD/vellicor" LD_PRELOAD="$BUILD/bench/libvirtual_pad_shim.so"
  e2e_find_window || return
  sleep 1
  pad=$(bench_still_measure "$seconds") || return
  e2e_close_window
  e2e_wait_exit 5 || echo "vellicor did not exit after the close request" >&2
  echo
  echo "The title (1 x) with a gamepad plugged in, against without:"
  echo
  echo "| | game CPU | X server CPU | goal | verdict |"
  echo "|---|---|---|---|---|"
  read -r ng nx nw <<<"$plain"
  read -r vg vx vw <<<"$pad"
  awk -v ng="$ng" -v nx="$nx" -v nw="$nw" -v vg="$vg" -v vx="$vx" -v vw="$vw" -v hz="$BENCH_HZ" 'BEGIN {
    n = 100 * ng / hz / (nw / 1e9); p = 100 * vg / hz / (vw / 1e9)
    printf "| no pad | %.2f %% | %.2f %% | | |\n", n, 100 * nx / hz / (nw / 1e9)
    printf "| virtual pad | %.2f %% | %.2f %% | within 0.5 points of no pad | %s (%+.2f) |\n", p,
      100 * vx / hz / (vw / 1e9), p - n <= 0.5 ? "met" : "**missed**", p - n }'
}

# bench_still_measure SECONDS: "GAME_TICKS XSERVER_TICKS WALL_NS" of the running game.
bench_still_measure() {
  local g0 x0 w0 g1 x1 w1
  g0=$(bench_ticks "$E2E_GAME_PID") x0=$(bench_ticks "$E2E_XVFB_PID") w0=$(date +%s%N)
  sleep "$1"
  g1=$(bench_ticks "$E2E_GAME_PID") x1=$(bench_ticks "$E2E_XVFB_PID") w1=$(date +%s%N)
  kill -0 "$E2E_GAME_PID" 2>/dev/null || { echo "the game ended while measured" >&2; return 1; }
  echo "$((g1 - g0)) $((x1 - x0)) $((w1 - w0))"
}
bench_section still "vellicor wm_close virtual_pad_shim" bench_still
