#!/usr/bin/env bash
# Builds Release, runs every benchmark pinned to one core and writes their tables into
# docs/performance.md between each section's markers, stamped with the date, the commit, the
# core and the machine's load. Text outside the markers is never touched.
#
# Each section runs twice in a row. The page shows the first run's tables, and under them how
# far the second run's timed figures moved from the first's: within 15 % the section is said to
# agree, beyond it the page says which figures disagree. The load of the machine is stamped per
# run: the load average, and the CPUs other processes kept busy while the section ran (from
# /proc/stat, less the section's own CPU time).
#
# Usage: scripts/bench-all.sh [--quick] [--once] [--only NAME[,NAME...]] [--stdout] [--list]
#   --quick   shorter runs (about five minutes in all; a full run takes about twenty-five)
#   --once    each section run once, with no second run to compare (for trying a section)
#   --only    runs only the named sections; the others keep their tables
#   --stdout  prints the sections instead of writing the page
#   --list    prints the section names and stops
# Environment: BUILD_DIR (default build), BENCH_CPU (the core to pin to; default: the least
# busy core over one second), BENCH_JOBS (parallel build jobs, default 8), BENCH_DOC (default
# docs/performance.md).
#
# Adding a benchmark: a file scripts/bench.d/NN-NAME.sh (sourced in name order) that calls
#   bench_section NAME "CMAKE_TARGET..." FUNCTION
# FUNCTION prints the section's markdown on stdout, and every table in it says what it divides
# by (its denominator). It runs in a subshell pinned to the chosen core, so everything it starts
# is pinned too, and it may use:
#   $BUILD    the Release build directory, with the section's targets built
#   $QUICK    1 in quick mode, else 0
#   $DISPLAY  a private Xvfb started for the whole run (pid $E2E_XVFB_PID, not pinned), and the
#             helpers of tests/e2e/lib.sh (e2e_start_game, e2e_find_window, ...)
#   bench_ticks PID   prints the CPU time of a process so far, in clock ticks ($BENCH_HZ a second)
#   bench_google PROGRAM REPETITIONS [ARG...]   runs a Google Benchmark program of bench/ (its
#             main is bench::run_google_benchmarks) as a markdown table: medians of REPETITIONS
#             in a full run, one short pass in quick mode
# Its stderr goes to the run's log. A non-zero status marks the section failed: its tables are
# replaced by the failure (a stale figure never stays on the page), the other sections still
# run, and the script exits 1 at the end.
# Each section's tables sit between `<!-- bench:NAME -->` and `<!-- /bench:NAME -->` in the page;
# a section without markers is appended at the end of the page under a heading of its own.
set -uo pipefail
cd "$(dirname "$0")/.."

QUICK=0
ONCE=0
ONLY=""
TO_STDOUT=0
LIST=0
while (($#)); do
  case $1 in
    --quick) QUICK=1 ;;
    --once) ONCE=1 ;;
    --only)
      ONLY=${2:-}
      shift
      ;;
    --only=*) ONLY=${1#--only=} ;;
    --stdout) TO_STDOUT=1 ;;
    --list) LIST=1 ;;
    -h | --help)
      sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "bench-all: unknown option $1 (see --help)" >&2
      exit 2
      ;;
  esac
  shift
done

BUILD=${BUILD_DIR:-build}
DOC=${BENCH_DOC:-docs/performance.md}
BENCH_HZ=$(getconf CLK_TCK)
export BUILD QUICK BENCH_HZ

# --- the sections --------------------------------------------------------------------------
SECTION_NAMES=()
declare -A SECTION_TARGETS SECTION_FUNCTION
bench_section() {
  SECTION_NAMES+=("$1")
  SECTION_TARGETS[$1]=$2
  SECTION_FUNCTION[$1]=$3
}
bench_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
bench_google() {
  local program=$1 repetitions=$2
  shift 2
  if ((QUICK)); then
    "$program" --markdown --benchmark_min_time=0.05 "$@"
  else
    "$program" --markdown --benchmark_repetitions="$repetitions" \
      --benchmark_report_aggregates_only=true "$@"
  fi
}

for file in scripts/bench.d/*.sh; do
  # shellcheck source=/dev/null
  source "$file"
done

if ((LIST)); then
  printf '%s\n' "${SECTION_NAMES[@]}"
  exit 0
fi

selected=()
if [[ -n "$ONLY" ]]; then
  IFS=',' read -r -a wanted <<<"$ONLY"
  for name in "${wanted[@]}"; do
    if [[ -z "${SECTION_FUNCTION[$name]:-}" ]]; then
      echo "bench-all: no section '$name' (--list names them)" >&2
      exit 2
    fi
    selected+=("$name")
  done
else
  selected=("${SECTION_NAMES[@]}")
fi

# --- build ---------------------------------------------------------------------------------
./scripts/install-deps.sh --tests >/dev/null || exit 1
targets=()
for name in "${selected[@]}"; do
  read -r -a t <<<"${SECTION_TARGETS[$name]}"
  targets+=("${t[@]}")
done
echo "bench-all: building ${targets[*]} (Release, $BUILD)" >&2
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVELLICOR_BENCH=ON >/dev/null || exit 1
cmake --build "$BUILD" -j "${BENCH_JOBS:-8}" --target "${targets[@]}" >/dev/null || {
  echo "bench-all: build failed" >&2
  exit 1
}

# --- the machine ---------------------------------------------------------------------------
source tests/e2e/lib.sh
e2e_init || exit 1
WM_CLOSE=$(find "$BUILD" -name wm_close -type f -perm -u+x 2>/dev/null | head -n 1)
export WM_CLOSE
LOG="$E2E_TMP/bench-all.log"

# The least busy core this script may run on, from /proc/stat over one second.
least_busy_cpu() {
  local allowed
  allowed=$(taskset -pc $$ 2>/dev/null | sed 's/.*: //')
  local a b
  a=$(grep '^cpu[0-9]' /proc/stat)
  sleep 1
  b=$(grep '^cpu[0-9]' /proc/stat)
  paste <(echo "$a") <(echo "$b") | awk -v allowed="$allowed" '
    BEGIN {
      n = split(allowed, parts, ",")
      for (i = 1; i <= n; i++) {
        if (split(parts[i], r, "-") == 2) { for (c = r[1]; c <= r[2]; c++) ok[c] = 1 } else ok[parts[i]] = 1
      }
    }
    {
      cpu = substr($1, 4) + 0
      if (allowed != "" && !(cpu in ok)) next
      idle = ($5 + $6) ; half = NF / 2
      idle2 = $(half + 5) + $(half + 6)
      d = idle2 - idle
      if (best == "" || d > bestd) { best = cpu; bestd = d }
    }
    END { print best }'
}
CPU=${BENCH_CPU:-$(least_busy_cpu)}
if [[ -z "$CPU" ]] || ! taskset -c "$CPU" true 2>/dev/null; then
  echo "bench-all: cannot pin to a core here; running unpinned" >&2
  CPU=""
fi
# The window benchmarks share one private X server, started before any pinning so it does not
# compete with the measured process for its core.
e2e_start_xvfb 2>>"$LOG" || exit 1

commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
if [[ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]]; then
  commit="$commit with uncommitted changes"
fi
mode=$([[ $QUICK == 1 ]] && echo "quick run" || echo "full run")
load() { cut -d' ' -f1 /proc/loadavg; }

# The CPU time, in clock ticks, of all the machine's CPUs busy so far (every state but idle
# and iowait), and of this script's reaped children (where a finished section's time lands).
machine_busy_ticks() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8 + $9; exit }' /proc/stat; }
# (Read in the shell that waited for the section: run_section's own, $BASHPID.)
own_ticks() { awk '{ print $16 + $17 }' "/proc/$BASHPID/stat"; }

# run_section NAME PASS: runs the section once into $E2E_TMP/section-NAME.PASS.md; prints
# "STATUS SECONDS LOAD_BEFORE LOAD_AFTER OTHERS_BUSY_CPUS".
run_section() {
  local name=$1 pass=$2 out="$E2E_TMP/section-$1.$2.md"
  local load_before busy0 own0 start status seconds wall_ticks
  load_before=$(load)
  busy0=$(machine_busy_ticks) own0=$(own_ticks) start=$(date +%s%N)
  (
    if [[ -n "$CPU" ]]; then taskset -pc "$CPU" "$BASHPID" >/dev/null; fi
    "${SECTION_FUNCTION[$name]}"
  ) >"$out" 2>"$out.err"
  status=$?
  sed "s/^/[$name, run $pass] /" "$out.err" >>"$LOG"
  awk -v status="$status" -v ns=$(($(date +%s%N) - start)) -v lb="$load_before" -v la="$(load)" \
    -v busy=$(($(machine_busy_ticks) - busy0)) -v own=$(($(own_ticks) - own0)) -v hz="$BENCH_HZ" '
    BEGIN {
      s = ns / 1e9; others = (busy - own) / hz / s
      printf "%d %d %s %s %.1f\n", status, s + 0.5, lb, la, others < 0 ? 0 : others }'
}

# agreement FIRST SECOND: the line that says how far the second run's timed figures (every
# table cell's first "N ms" or "N us", and the bold figures of the text; percentiles, maxima and
# worst cases left out, their spread is what they show) moved from the first run's.
agreement() {
  awk -v limit=15 '
    function figures(file, run,    line, cells, n, j, t, row, header, k, m, v, label, bold) {
      t = 0; row = -1; bold = 0
      while ((getline line < file) > 0) {
        if (line !~ /^\|/) {
          row = -1
          # A bold figure is named by the bold words before it, else by the four words before it.
          named = ""
          while (match(line, /\*\*[^*]+\*\*/)) {
            v = substr(line, RSTART + 2, RLENGTH - 4)
            before = substr(line, 1, RSTART - 1)
            line = substr(line, RSTART + RLENGTH)
            if (v !~ /^[0-9]+(\.[0-9]+)? (ms|us)$/) { named = v; continue }
            label = named
            if (label == "") {
              gsub(/[^A-Za-z0-9 ]/, " ", before)
              m = split(before, words, " "); label = ""
              for (j = (m > 4 ? m - 3 : 1); j <= m; j++) label = label (label == "" ? "" : " ") words[j]
            }
            keep(run, "text " (++bold), label, v)
            named = ""
          }
          continue
        }
        n = split(line, cells, "|")
        if (row < 0) { t++; row = 0; for (j = 2; j < n; j++) header[j] = cells[j]; continue }
        if (line ~ /^\|(-+\|)+$/) continue
        row++
        for (j = 3; j < n; j++) {
          if (header[j] ~ /p9[0-9]|max|worst|goal|verdict/) continue
          if (!match(cells[j], /[0-9]+(\.[0-9]+)? (ms|us)/)) continue
          if (substr(cells[j], 1, RSTART - 1) ~ /p9[0-9]|max/) continue
          v = substr(cells[j], RSTART, RLENGTH)
          label = cells[2]; gsub(/^ +| +$/, "", label); h = header[j]; gsub(/^ +| +$/, "", h)
          keep(run, t " " row " " j, label ", " h, v)
        }
      }
      close(file)
    }
    function keep(run, key, label, v,    x) {
      x = v + 0; if (v ~ /us/) x /= 1000
      value[run, key] = x; shown[run, key] = v
      if (run == 1) { order[++count] = key; name[key] = label }
    }
    BEGIN {
      figures(ARGV[1], 1); figures(ARGV[2], 2); worst = -1
      for (i = 1; i <= count; i++) {
        k = order[i]
        if (!((2, k) in value) || value[1, k] <= 0) continue
        compared++
        d = 100 * (value[2, k] - value[1, k]) / value[1, k]; a = d < 0 ? -d : d
        if (a > worst) { worst = a; worst_key = k }
        if (a > limit) {
          off++
          if (off <= 5) list = list sprintf("%s%s: %s then %s (%+.0f %%)", (off > 1 ? "; " : ""),
                                            name[k], shown[1, k], shown[2, k], d)
        }
      }
      if (!compared) { print "Run twice in a row: no timed figures to compare."; exit }
      if (!off) {
        printf "Run twice in a row: the second run agrees with the first within %d %% on all %d timed figures (largest difference %.0f %%, %s).\n", limit, compared, worst, name[worst_key]
      } else {
        printf "Run twice in a row: **the two runs disagree by more than %d %%** on %d of %d timed figures: %s%s.\n", limit, off, compared, list, (off > 5 ? sprintf("; and %d more", off - 5) : "")
      }
    }' "$1" "$2"
}

declare -A RESULT
failures=0
for name in "${selected[@]}"; do
  out="$E2E_TMP/section-$name.md"
  passes=$( ((ONCE)) && echo 1 || echo 2)
  stamps=() status=0 seconds=0 failed_pass=0
  for ((pass = 1; pass <= passes; pass++)); do
    echo "bench-all: $name$( ((passes > 1)) && echo " (run $pass of 2)")" >&2
    read -r st secs lb la others <<<"$(run_section "$name" "$pass")"
    seconds=$((seconds + secs))
    stamps+=("load average $lb before and $la after, other processes keeping $others of $(nproc) CPUs busy, ${secs} s")
    if ((st != 0)); then
      status=$st failed_pass=$pass
      break
    fi
  done
  if ((passes == 1 || failed_pass)); then
    load_words="${stamps[*]}"
  else
    load_words="first run: ${stamps[0]}; second run: ${stamps[1]}"
  fi
  stamp="_Written by \`scripts/bench-all.sh\` ($mode) on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit, \
${CPU:+pinned to CPU $CPU, }$load_words._"
  if ((status != 0)); then
    failures=$((failures + 1))
    {
      echo "$stamp"
      echo
      echo "**This section failed** (exit status $status, run $failed_pass); its last log lines:"
      echo
      echo '```'
      grep "^\[$name, run $failed_pass\] " "$LOG" | tail -n 12
      echo '```'
    } >"$out.new"
    echo "bench-all: $name FAILED (status $status)" >&2
  else
    {
      echo "$stamp"
      echo
      # The section's own trailing blank lines go, so one blank line comes before the agreement.
      sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$E2E_TMP/section-$name.1.md"
      if ((passes == 2)); then
        echo
        agreement "$E2E_TMP/section-$name.1.md" "$E2E_TMP/section-$name.2.md"
      fi
    } >"$out.new"
  fi
  # No trailing blank lines inside the markers.
  sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$out.new" >"$out"
  RESULT[$name]=$out
done

# --- write ---------------------------------------------------------------------------------
if ((TO_STDOUT)); then
  for name in "${selected[@]}"; do
    echo "<!-- bench:$name -->"
    cat "${RESULT[$name]}"
    echo "<!-- /bench:$name -->"
    echo
  done
else
  page="$E2E_TMP/page.md"
  cp "$DOC" "$page" 2>/dev/null || printf '# Performance\n' >"$page"
  for name in "${selected[@]}"; do
    if grep -qxF "<!-- bench:$name -->" "$page" && grep -qxF "<!-- /bench:$name -->" "$page"; then
      awk -v begin="<!-- bench:$name -->" -v end="<!-- /bench:$name -->" -v file="${RESULT[$name]}" '
        $0 == begin { print; while ((getline line < file) > 0) print line; skip = 1; next }
        $0 == end { skip = 0 }
        !skip { print }' "$page" >"$page.new" && mv "$page.new" "$page"
    else
      {
        printf '\n## %s\n\n<!-- bench:%s -->\n' "$name" "$name"
        cat "${RESULT[$name]}"
        printf '<!-- /bench:%s -->\n' "$name"
      } >>"$page"
    fi
  done
  cp "$page" "$DOC"
  echo "bench-all: wrote $DOC" >&2
fi

if ((failures)); then
  echo "bench-all: $failures section(s) failed; log:" >&2
  cat "$LOG" >&2
  exit 1
fi
exit 0
