#!/usr/bin/env bash
# Measures the real frame loop during play (autoplay pilot, real window) for SECONDS (default
# 30) under a private Xvfb: frames per second, frame-interval jitter, process CPU, time from
# launch to the first presented frame, peak resident memory. Then the same for the shipped
# executable from outside: build/vellicor in a session (keys through XTEST, the ship idle),
# its CPU share and peak resident memory read from /proc over SECONDS.
# Builds Release targets in BUILD_DIR (default build).
# Usage: scripts/bench-play-loop.sh [SECONDS]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
seconds=${1:-30}
./scripts/install-deps.sh >/dev/null || exit 1
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" --target play_loop_bench vellicor wm_close -j "$(nproc)" >/dev/null || exit 1
WM_CLOSE=$(find "$build" -name wm_close -type f -perm -u+x | head -n 1)
export WM_CLOSE

source tests/e2e/lib.sh
e2e_init || exit 1
e2e_start_xvfb || exit 1

echo "== play_loop_bench (VellicorApp's loop, autoplayed session) =="
SDL_AUDIODRIVER=dummy "$build/bench/play_loop_bench" "$seconds" --launched-at "$(date +%s%N)"
status=$?

echo "== build/vellicor from outside (session, ship idle) =="
e2e_start_game "$build/vellicor"
e2e_find_window || exit 1
xdotool windowfocus --sync "$E2E_WID"
xdotool key a
sleep 0.1
xdotool key Return
sleep 1
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$E2E_GAME_PID/stat"; }
t0=$(cpu_ticks) w0=$(date +%s%N)
sleep "$seconds"
t1=$(cpu_ticks) w1=$(date +%s%N)
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$E2E_GAME_PID/status")
awk -v t="$((t1 - t0))" -v hz="$ticks" -v w="$((w1 - w0))" -v hwm="$hwm" 'BEGIN {
  printf "process CPU          %.2f %% of one core over %.1f s\n", 100 * t / hz / (w / 1e9), w / 1e9
  printf "peak resident memory %.1f MiB (VmHWM)\n", hwm / 1024 }'
e2e_close_window
e2e_wait_exit 2 || echo "vellicor did not exit after the close request"
exit $status
