#!/usr/bin/env bash
# Produces docs/screenshot.png from the real program: a private Xvfb, build/vellicor run from a
# temporary copy (its profile.json lands there, not beside your build), title -> story select ->
# a session, a few seconds of play with the shoot key held and the ship weaving, then one
# screenshot of the window. Builds Release targets in BUILD_DIR (default build).
# Usage: scripts/screenshot.sh [OUTPUT.png]   (default docs/screenshot.png)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
out=${1:-docs/screenshot.png}
./scripts/install-deps.sh >/dev/null || exit 1
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" --target vellicor wm_close -j "$(nproc)" >/dev/null || exit 1
WM_CLOSE=$(find "$build" -name wm_close -type f -perm -u+x | head -n 1)
export WM_CLOSE

source tests/e2e/lib.sh
e2e_init || exit 1
e2e_start_xvfb || exit 1
e2e_start_game "$build/vellicor"
e2e_find_window || exit 1
xdotool windowfocus --sync "$E2E_WID"
xdotool key a
sleep 0.2
xdotool key Return
sleep 0.3
# Play: shoot held, the ship drifting left and right under the first enemy.
xdotool keydown j
for move in Left Right Right Left Left Right Right Left; do
  xdotool keydown "$move"
  sleep 0.45
  xdotool keyup "$move"
  sleep 0.2
done
sleep 0.3
mkdir -p "$(dirname "$out")"
# The window sits at 0,0 and fills the 1280 x 720 screen.
import -window root -crop 1280x720+0+0 +repage "$out" || { echo "screenshot failed" >&2; exit 1; }
xdotool keyup j
e2e_close_window
e2e_expect_exit 0 2
e2e_done && echo "wrote $out"
