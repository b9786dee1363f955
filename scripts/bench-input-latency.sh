#!/usr/bin/env bash
# Key-to-screen latency of the shipped executable, measured from outside under a private Xvfb:
# Escape sent through XTEST at random moments flips the title and story select, and the window's
# pixels are watched until the other screen shows. Also the frames the window presents per
# second (X DAMAGE) and the game's CPU share (/proc ticks) while it sits on the title.
# Builds Release targets in BUILD_DIR (default build); VELLICOR=path measures another binary
# (an older build, for a before-and-after).
# Usage: scripts/bench-input-latency.sh [SAMPLES] [IDLE_SECONDS] [LIVE_SAMPLES]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
samples=${1:-300}
idle=${2:-10}
live=${3:-$((samples / 3))}
./scripts/install-deps.sh --tests >/dev/null || exit 1
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" --target input_latency_probe vellicor -j "$(nproc)" >/dev/null || exit 1
game=${VELLICOR:-$build/vellicor}

source tests/e2e/lib.sh
e2e_init || exit 1
e2e_start_xvfb || exit 1
e2e_start_game "$game"
e2e_find_window || exit 1
sleep 1  # past start-up: fonts, the first title frames
"$build/bench/input_latency_probe" --pid "$E2E_GAME_PID" --samples "$samples" \
  --live-samples "$live" --idle-seconds "$idle"
