# The densest story frames natively, under node and in headless Chromium: the same program
# (bench/story_frames.cpp) built by the native and the web build (scripts/build-web.sh, run here
# when build-web/ has no bench page yet). The browser's clock has 0.1 ms steps, so the whole
# story's total is the figure to compare.
bench_web() {
  if [[ ! -f build-web/bench.html || ! -f build-web/story_frames_page.wasm ]]; then
    ./scripts/build-web.sh --native-build "$BUILD" >&2 || return 1
    (cd web && npm ci --no-audit --no-fund --loglevel=error) >&2 || return 1
  fi
  local runs=3
  ((QUICK)) && runs=1
  echo "| build | densest 2 % of frames: median | p99 | all frames: median | story total | total / native |"
  echo "|---|---|---|---|---|---|"
  local native_total="" kind line i total median p99 all
  local picked
  picked=$(mktemp)
  for kind in native node chromium; do
    for ((i = 0; i < runs; i++)); do
      case $kind in
        native) line=$("$BUILD/bench/story_frames") ;;
        node) line=$(node --no-experimental-fetch build-web/tests/web/story_frames_node.js) ;;
        chromium) line=$(NODE_PATH=web/node_modules node tests/web/bench_page.js build-web) ;;
      esac || return 1
      # densest: N frames, B+ bullets, median X ms, p99 Y ms; all M frames: median Z ms, total T ms
      sed -E 's/.*median ([0-9.]+) ms, p99 ([0-9.]+) ms; all [0-9]+ frames: median ([0-9.]+) ms, total ([0-9.]+) ms/\4 \1 \2 \3/' <<<"$line"
    done | sort -n | sed -n "$(((runs + 1) / 2))p" >"$picked"
    read -r total median p99 all <"$picked"
    [[ -n "$native_total" ]] || native_total=$total
    echo "| $kind | $median ms | $p99 ms | $all ms | $total ms | $(awk -v a="$total" -v b="$native_total" 'BEGIN { printf "%.2f", a / b }') |"
  done
  echo
  echo "The autoplayed story from seed 7 (bench/story_frames.cpp), update + draw of each frame; the"
  echo "run of $runs with the median total for each build. Native uses the AVX2 kernels where the"
  echo "processor has them, the WebAssembly builds the SSE2 ones compiled to 128-bit SIMD."
  rm -f "$picked"
}
bench_section web "story_frames" bench_web
