#!/usr/bin/env bash
# The command line of the real executable: --help and --version answer with status 0 and open
# no window, a mistyped option gets one line and the usage on stderr with status 2 and no window,
# no display at all gets one line and status 1, and SDL_VIDEODRIVER=dummy given by the user
# still runs the game.
# Usage: command_line_test.sh VELLICOR_EXECUTABLE
set -uo pipefail
source "$(dirname "$0")/lib.sh"

GAME=$(realpath "$1")
e2e_init || exit 1
e2e_start_xvfb || exit 1

OUT="$E2E_TMP/out" ERR="$E2E_TMP/err"
# run_cli ARGS...: runs the game with ARGS (10 s at most); sets STATUS, fills $OUT and $ERR.
run_cli() {
  STATUS=0
  timeout 10 "$GAME" "$@" >"$OUT" 2>"$ERR" || STATUS=$?
}
line_count() { wc -l <"$1" | tr -d ' '; }
no_window() {
  if xdotool search --name "^${E2E_CAPTION}\$" >/dev/null 2>&1; then
    e2e_fail "a window was opened for $1"
  else
    e2e_log "ok: no window for $1"
  fi
}

# Each row (fields split at ';'): the arguments, the status, the first line of stdout, the first line of stderr.
usage_head="usage: vellicor [--scale N] [--fullscreen] [--replay FILE | --verify FILE]"
while IFS=';' read -r args status out_first err_first; do
  read -r -a argv <<<"$args"
  run_cli "${argv[@]}"
  e2e_expect_eq "$status" "$STATUS" "status of '$args'"
  e2e_expect_eq "$out_first" "$(head -n 1 "$OUT")" "stdout of '$args'"
  e2e_expect_eq "$err_first" "$(head -n 1 "$ERR")" "stderr of '$args'"
  if ((status == 2)); then
    # one line of reason, then exactly the usage that --help prints
    tail -n +2 "$ERR" >"$E2E_TMP/err_usage"
    run_cli --help
    if cmp -s "$OUT" "$E2E_TMP/err_usage"; then
      e2e_log "ok: the usage follows the reason for '$args'"
    else
      e2e_fail "stderr of '$args' is not one line and the usage: $(cat "$E2E_TMP/err_usage")"
    fi
  fi
  no_window "'$args'"
done <<EOT
--help;0;$usage_head;
-h;0;$usage_head;
--version;0;vellicor 0.1.0;
--bogus;2;;vellicor: unknown option '--bogus'
--scale 0;2;;vellicor: --scale takes a whole number from 1 to 16, not '0'
--scale;2;;vellicor: --scale needs a value
--replay a --verify b;2;;vellicor: --replay and --verify cannot be given together
stray;2;;vellicor: unexpected argument 'stray'
EOT

# The version is the build's own: the same number CMake's project() carries.
want=$(sed -n 's/^project(vellicor VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
run_cli --version
e2e_expect_eq "vellicor $want" "$(cat "$OUT")" "version from the build"

# No display at all: SDL would fall back to its offscreen driver and run unseen forever. A private
# runtime folder keeps the Wayland client library's own complaint out of stderr.
mkdir -m 700 "$E2E_TMP/runtime"
STATUS=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
  timeout 10 "$GAME" >"$OUT" 2>"$ERR" || STATUS=$?
e2e_expect_eq 1 "$STATUS" "status with no display"
e2e_expect_eq 1 "$(line_count "$ERR")" "lines on stderr with no display"
e2e_expect_eq "vellicor: no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?)" \
  "$(head -n 1 "$ERR")" "message with no display"

# The dummy driver chosen by the user is a choice, not a missing display: the game runs.
e2e_start_game "$GAME" SDL_VIDEODRIVER=dummy
sleep 1
e2e_expect_alive "SDL_VIDEODRIVER=dummy"

e2e_done
