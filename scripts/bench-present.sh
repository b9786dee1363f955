#!/usr/bin/env bash
# What presenting costs at each window size and present path, under private Xvfb servers of
# 2560x1440 and 1920x1080: bench/present_bench runs VellicorApp's real loop (autoplayed play, and
# the title, whose every pixel changes every frame) and reports, per frame, its own CPU inside
# present() and the X server's CPU (from /proc). The ratios divide by the designed 1280 x 720
# window on the same server in the same run. Prints markdown.
#
# Usage: scripts/bench-present.sh [SECONDS]   (default 10 per row; BUILD_DIR, default build)
# scripts/bench-all.sh runs it as its "present" section (scripts/bench.d/90-present.sh), with a
# Release build made already; run alone, it builds present_bench itself.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
seconds=${1:-10}
if [[ -z "${BENCH_PRESENT_BUILT:-}" ]]; then
  ./scripts/install-deps.sh --tests >/dev/null || exit 1
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
  cmake --build "$build" --target present_bench -j "${BENCH_JOBS:-8}" >/dev/null || exit 1
fi
bench="$build/bench/present_bench"

source tests/e2e/lib.sh
e2e_init || exit 1
# The X servers run on every core this script may use, even when the script itself is pinned
# (as bench-all.sh pins it): the server must not queue behind the game it serves.
all_cpus=$(taskset -pc 1 2>/dev/null | sed 's/.*: //')

# row LABEL GOAL ARGUMENTS...: one run; prints "LABEL|GOAL|present_bench's line".
row() {
  local label=$1 goal=$2
  shift 2
  local line
  line=$(SDL_AUDIODRIVER=dummy "$bench" "$seconds" --xserver-pid "$E2E_XVFB_PID" "$@") || {
    echo "bench-present: '$label' failed" >&2
    return 1
  }
  echo "$label|$goal|$line"
}

# server SIZE: a fresh Xvfb of that size (unpinned), the previous one stopped.
server() {
  e2e_stop_xvfb
  E2E_XVFB_SIZE=$1 e2e_start_xvfb 2>/dev/null || return 1
  [[ -n "$all_cpus" ]] && taskset -pc "$all_cpus" "$E2E_XVFB_PID" >/dev/null 2>&1
  return 0
}

results="$E2E_TMP/rows"
: >"$results"
for scene in play title; do
  server 2560x1440 || exit 1
  {
    row "$scene|1280 x 720, no options|framebuffer, the canvas drawing into it" base --scene "$scene"
    row "$scene|1280 x 720, no options|framebuffer, every frame whole (as before)" - --scene "$scene" --whole
    row "$scene|2560 x 1440, --scale 2|software: 2 x 2 blocks into the framebuffer" 2.5 --scene "$scene" --scale 2
    row "$scene|2560 x 1440, --scale 2|SDL_Renderer, streaming texture (llvmpipe)" 2.5 --scene "$scene" --scale 2 --renderer
  } >>"$results" || exit 1
  server 1920x1080 || exit 1
  {
    row "$scene|1280 x 720, no options|framebuffer, the canvas drawing into it" base --scene "$scene"
    row "$scene|1920 x 1080, --fullscreen|software: bilinear into the framebuffer" 2 --scene "$scene" --fullscreen
    row "$scene|1920 x 1080, --fullscreen|software: nearest into the framebuffer" 2 --scene "$scene" --fullscreen --nearest
    row "$scene|1920 x 1080, --fullscreen|SDL_Renderer, streaming texture (llvmpipe)" 2 --scene "$scene" --fullscreen --renderer
  } >>"$results" || exit 1
done
e2e_stop_xvfb

echo "Per presented frame, ${seconds} s a row after 60 frames of warm-up. *This process* is its CPU"
echo "inside \`Window::present\` (all its threads, so a renderer's worker threads count); *X server*"
echo "is Xvfb's CPU over the same frames; *picture sent* is the mean share of the picture in the"
echo "rectangles presented. Denominator: the designed 1280 x 720 window on the same server (first"
echo "row of each group), same run."
echo
echo "| scene | window | present path | picture sent | fps | this process | X server | present in all | x 1280 x 720 | goal |"
echo "|---|---|---|---|---|---|---|---|---|---|"
awk -F'|' '
  function field(line, name,   n, parts, i) {
    n = split(line, parts, " ")
    for (i = 1; i < n; i++) if (parts[i] == name) return parts[i + 1]
    return ""
  }
  {
    scene = $1; window = $2; path = $3; goal = $4; line = $5
    fps = field(line, "fps"); own = field(line, "present_cpu_ms"); x = field(line, "xserver_ms")
    total = own + x
    if (goal == "base") base = total
    ratio = base > 0 ? total / base : 0
    fps_ok = fps >= 59.9 && fps <= 60.1
    if (goal == "base") { verdict = fps_ok ? "60 fps met" : "60 fps **missed**"; shown = "1.00" }
    else if (goal == "-") { verdict = ""; shown = sprintf("%.2f", ratio) }
    else {
      ok = ratio <= goal + 0 && fps_ok
      verdict = sprintf("<= %s x, 60 fps: %s", goal, ok ? "met" : "**missed**")
      shown = sprintf("%.2f", ratio)
    }
    printf "| %s | %s | %s | %.0f %% | %.1f | %.3f ms | %.3f ms | %.3f ms | %s | %s |\n", scene,
      window, path, 100 * field(line, "changed"), fps, own, x, total, shown, verdict
  }' "$results"
echo
