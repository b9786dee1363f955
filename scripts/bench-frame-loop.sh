#!/usr/bin/env bash
# Measures the real frame loop (title scene, real window) for SECONDS (default 10) under a
# private Xvfb. Builds a Release frame_loop_bench in BUILD_DIR (default build).
# Usage: scripts/bench-frame-loop.sh [SECONDS] [--no-draw]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
./scripts/install-deps.sh || exit 1
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" --target frame_loop_bench -j "$(nproc)" >/dev/null || exit 1

source tests/e2e/lib.sh
e2e_init || exit 1
e2e_start_xvfb || exit 1
SDL_AUDIODRIVER=dummy "$build/bench/frame_loop_bench" "$@"
