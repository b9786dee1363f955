#!/usr/bin/env bash
# Replays in the real program, keys through XTEST: a run played to game over (Up held into the
# first enemy's fire) leaves exactly one replay in replays/ beside the executable, named by its
# score; `--verify` of it prints that score with status 0; one flipped byte, the file cut in half
# or a missing file give status 2 with a one-line reason; `--replay` shows the run with its
# "REPLAY" tag, ignores the game's keys, pauses on P (the picture stands still), and exits 0 at
# the run's end; Escape stops a replay at once with status 0.
# Usage: replay_test.sh VELLICOR_EXECUTABLE (WM_CLOSE and TEXT_PROBE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

GAME_OVER_WITHIN=45  # seconds; holding Up ends the run in about 21 s of play
TAG_AT="946 652"     # "REPLAY": consolas 18 bold, top-left, colour (255, 196, 110)

e2e_init || exit 1
[[ -x "${TEXT_PROBE:-}" ]] || { e2e_fail "TEXT_PROBE does not name the text_probe tool"; exit 1; }
tag_shown() {
  convert "$1" "$E2E_TMP/probe.ppm" 2>/dev/null || return 2
  "$TEXT_PROBE" "$E2E_TMP/probe.ppm" consolas 18 1 tl $TAG_AT 255 196 110 "$2" >/dev/null
}
# XTEST input to the focused window (the game's, focused once it is found), as a player types.
key() {
  local k
  for k in "$@"; do
    xdotool key "$k" || e2e_fail "xdotool could not send $k"
    sleep 0.05
  done
}
# A game's window outlives its process for a moment: the next search must not find it.
wait_window_gone() {
  local i
  for ((i = 0; i < 50; i++)); do
    [[ -z "$(xdotool search --name "^${E2E_CAPTION}\$" 2>/dev/null)" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the last game's window is still there"
}
replays() { find "$E2E_GAME_DIR/replays" -maxdepth 1 -name '*.vrep' 2>/dev/null | sort; }
json_int() {
  python3 -c 'import json,sys; v=json.load(open(sys.argv[1])).get(sys.argv[2]); print(v if type(v) is int else "")' "$1" "$2" 2>/dev/null
}

e2e_start_xvfb || exit 1

# --- A run to game over in the real program -------------------------------------------------
e2e_start_game "$1"
e2e_find_window || { e2e_done; exit 1; }
xdotool windowfocus --sync "$E2E_WID" || e2e_fail "could not focus the window"
e2e_settle 0.5
key a Return
e2e_settle
[[ -z "$(replays)" ]] || e2e_fail "a replay exists before any run ended"
xdotool keydown Up || e2e_fail "xdotool could not hold Up"
start=$SECONDS
while ((SECONDS - start < GAME_OVER_WITHIN)) && [[ -z "$(replays)" ]]; do sleep 0.5; done
xdotool keyup Up
REPLAY=$(replays | head -n 1)
if [[ -z "$REPLAY" ]]; then
  e2e_fail "no replay within $GAME_OVER_WITHIN s"
  e2e_done
  exit 1
fi
e2e_settle 0.5
e2e_expect_eq 1 "$(replays | wc -l)" "replays after one finished run"
SCORE=$(json_int "$E2E_GAME_DIR/profile.json" story_best)
name=$(basename "$REPLAY")
e2e_log "replay $name, story_best $SCORE"
if [[ "$name" =~ ^[0-9]{8}-[0-9]{6}-([0-9]{8,})\.vrep$ ]]; then
  e2e_expect_eq "$SCORE" "$((10#${BASH_REMATCH[1]}))" "score in the replay's name"
else
  e2e_fail "replay name '$name' is not DATE-TIME-SCORE.vrep"
fi
e2e_close_window
e2e_expect_exit 0 2
wait_window_gone
cp "$REPLAY" "$E2E_TMP/run.vrep"
e2e_expect_eq 1 "$(replays | wc -l)" "replays after the exit"

# --- Verifying: status 0 and the score; damaged files status 2 -----------------------------
out=$("$1" --verify "$E2E_TMP/run.vrep" 2>"$E2E_TMP/verify.err")
e2e_expect_eq 0 "$?" "--verify status"
if [[ "$out" =~ ^verified:\ gameover,\ score\ ([0-9]+),\ ([0-9]+)\ updates$ ]]; then
  e2e_expect_eq "$SCORE" "${BASH_REMATCH[1]}" "score --verify prints"
  UPDATES=${BASH_REMATCH[2]}
else
  e2e_fail "--verify printed '$out'"
  UPDATES=3000
fi
size=$(stat -c %s "$E2E_TMP/run.vrep")
e2e_log "the run: $UPDATES updates in $size bytes"
# verify_refused WHAT FILE: status 2, nothing on stdout, one line on stderr naming the file.
verify_refused() {
  local o
  o=$("$1" --verify "$3" 2>"$E2E_TMP/refused.err")
  e2e_expect_eq 2 "$?" "--verify status for $2"
  e2e_expect_eq "" "$o" "--verify stdout for $2"
  e2e_expect_eq 1 "$(wc -l <"$E2E_TMP/refused.err")" "lines on stderr for $2"
  e2e_log "$2: $(cat "$E2E_TMP/refused.err")"
}
cp "$E2E_TMP/run.vrep" "$E2E_TMP/flipped.vrep"
printf '\x55' | dd of="$E2E_TMP/flipped.vrep" bs=1 seek=$((size / 2)) conv=notrunc status=none
cmp -s "$E2E_TMP/run.vrep" "$E2E_TMP/flipped.vrep" && printf '\xAA' |
  dd of="$E2E_TMP/flipped.vrep" bs=1 seek=$((size / 2)) conv=notrunc status=none
verify_refused "$1" "one flipped byte" "$E2E_TMP/flipped.vrep"
head -c $((size / 2)) "$E2E_TMP/run.vrep" >"$E2E_TMP/half.vrep"
verify_refused "$1" "the file cut in half" "$E2E_TMP/half.vrep"
verify_refused "$1" "a missing file" "$E2E_TMP/missing.vrep"

# --- Watching: the tag, keys ignored, P pauses, exit 0 at the end ---------------------------
e2e_start_game "$1" -- --replay "$E2E_TMP/run.vrep"
e2e_find_window || { e2e_done; exit 1; }
xdotool windowfocus --sync "$E2E_WID" || e2e_fail "could not focus the replay window"
watch_start=$SECONDS
e2e_settle 1
shot=$(e2e_screenshot replay)
tag_shown "$shot" "REPLAY" || e2e_fail "no REPLAY tag"
# The game's keys do nothing here: Return and j neither leave nor restart, the ship keeps its
# recorded path (the record has Up held, so it is not at its start position any more).
key Return j
e2e_expect_alive "after Return and j in a replay"
key p
e2e_settle 0.3
paused_a=$(e2e_screenshot paused_a)
e2e_settle 0.6
paused_b=$(e2e_screenshot paused_b)
tag_shown "$paused_a" "REPLAY  PAUSED" || e2e_fail "no REPLAY  PAUSED tag while paused"
e2e_differ "$paused_a" "$paused_b" && e2e_fail "the picture moves while the replay is paused"
key p
e2e_settle 0.5
resumed=$(e2e_screenshot resumed)
e2e_differ "$paused_b" "$resumed" || e2e_fail "the replay does not go on after a second P"
tag_shown "$resumed" "REPLAY" || e2e_fail "no REPLAY tag after resuming"
tag_shown "$resumed" "REPLAY  PAUSED" && e2e_fail "PAUSED still shown after resuming"
# The rest of the run, the end held for 1.5 s, then exit 0.
left=$((UPDATES / 60 - (SECONDS - watch_start) + 15))
e2e_expect_exit 0 "$left"
tail -n 1 "$E2E_TMP/game.log" | grep -q "^verified: gameover, score $SCORE, $UPDATES updates$" ||
  e2e_fail "--replay's last line: '$(tail -n 1 "$E2E_TMP/game.log")'"
e2e_expect_eq 1 "$(replays | wc -l)" "replays beside the game after watching one (none added)"
wait_window_gone

# Escape stops a replay at once.
e2e_start_game "$1" -- --replay "$E2E_TMP/run.vrep"
e2e_find_window || { e2e_done; exit 1; }
xdotool windowfocus --sync "$E2E_WID" || e2e_fail "could not focus the replay window"
e2e_settle 0.8
key Escape
e2e_expect_exit 0 2
grep -q "^stopped at update [0-9]* of $UPDATES$" "$E2E_TMP/game.log" ||
  e2e_fail "no 'stopped at update' line: '$(tail -n 1 "$E2E_TMP/game.log")'"
e2e_done
