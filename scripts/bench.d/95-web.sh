# The densest story frames natively, under node and in headless Chromium: the same program
# (bench/story_frames.cpp) built by the native and the web build. The web build is brought up to
# date here (scripts/build-web.sh, quick when nothing changed), so the three builds are of the
# commit the section is stamped with. The page is cross-origin isolated, so the browser's clock
# has 5 us steps, and it loads the program only once Chromium's own start-up is over (tests/web/
# bench_page.js says why); the goal is on the densest frames' mean.
bench_web() {
  ./scripts/build-web.sh --native-build "$BUILD" >&2 || return 1
  if [[ ! -d web/node_modules ]]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error) >&2 || return 1
  fi
  local runs=3
  ((QUICK)) && runs=1
  echo "| build | densest 2 % of frames: median | mean | p99 | mean / native | all frames: median | story total | total / native | goal | verdict |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  local native_mean="" native_total="" kind line i total median mean p99 all frames bullets
  local picked
  picked=$(mktemp)
  for kind in native node chromium; do
    for ((i = 0; i < runs; i++)); do
      case $kind in
        native) line=$("$BUILD/bench/story_frames") ;;
        node) line=$(node --no-experimental-fetch build-web/tests/web/story_frames_node.js) ;;
        chromium) line=$(NODE_PATH=web/node_modules node tests/web/bench_page.js build-web) ;;
      esac || return 1
      # densest: N frames, B+ bullets, median X ms, mean M ms, p99 Y ms; all K frames: median Z
      # ms, total T ms
      sed -E 's/^densest: ([0-9]+) frames, ([0-9]+)\+ bullets, median ([0-9.]+) ms, mean ([0-9.]+) ms, p99 ([0-9.]+) ms; all [0-9]+ frames: median ([0-9.]+) ms, total ([0-9.]+) ms.*/\7 \3 \4 \5 \6 \1 \2/' <<<"$line"
    done | sort -n | sed -n "$(((runs + 1) / 2))p" >"$picked"
    read -r total median mean p99 all frames bullets <"$picked"
    [[ -n "$total" && -n "$bullets" ]] || {
      echo "bench-web: unreadable $kind line: $line" >&2
      return 1
    }
    [[ -n "$native_total" ]] || native_total=$total native_mean=$mean
    awk -v kind="$kind" -v median="$median" -v mean="$mean" -v p99="$p99" -v all="$all" \
      -v total="$total" -v nm="$native_mean" -v nt="$native_total" 'BEGIN {
        r = mean / nm
        goal = kind == "chromium" ? "densest mean <= 2 x native" : ""
        v = kind == "chromium" ? (r <= 2 ? "met" : "**missed**") : ""
        printf "| %s | %s ms | %s ms | %s ms | %.2f | %s ms | %s ms | %.2f | %s | %s |\n",
          kind, median, mean, p99, r, all, total, total / nt, goal, v }'
  done
  echo
  echo "The autoplayed story from seed 7 (bench/story_frames.cpp), update + draw of each frame, the"
  echo "densest being the $frames frames with the most enemy bullets ($bullets or more); of $runs run(s)"
  echo "of each build, the one with the median total. Native uses the AVX2 kernels where the processor"
  echo "has them, the WebAssembly builds the SSE2 ones (the discs of \`Canvas::paint_disc\` included)"
  echo "compiled to 128-bit SIMD. The page loads the program once Chromium's processes have gone"
  echo "quiet after its start-up (on this one core they would otherwise run inside the story): nothing"
  echo "of the game runs before the story, whose compiling and optimising by V8 stay in the figures."
  rm -f "$picked"
}
bench_section web "story_frames" bench_web
