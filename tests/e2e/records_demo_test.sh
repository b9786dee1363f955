#!/usr/bin/env bash
# The records screen and the title's demo in the real program, keys through XTEST: story select
# names the records key; R opens the records over a folder of four stored runs (three NORMAL, one
# TEMPEST), which are read and verified behind the picture, each counted in its level's row;
# Return watches the highlighted run with its controls, Escape comes back; Delete asks, Return
# deletes the file; Escape twice reaches the title, which after 20 s alone plays the demo (the
# player's best run, the TEMPEST win, on its own level), and any key ends it. None of it writes
# the profile or adds a replay.
# Usage: records_demo_test.sh VELLICOR_EXECUTABLE (WM_CLOSE and TEXT_PROBE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

STORED="$(cd "$(dirname "$0")/../replays" && pwd)"
TAG_AT="946 652"  # "REPLAY" / "DEMO": consolas 18 bold, colour (255, 196, 110)

e2e_init || exit 1
[[ -x "${TEXT_PROBE:-}" ]] || { e2e_fail "TEXT_PROBE does not name the text_probe helper"; exit 1; }
replays() { find "$E2E_GAME_DIR/replays" -maxdepth 1 -name '*.vrep' 2>/dev/null | wc -l; }

e2e_start_xvfb || exit 1
e2e_start_game "$1"
mkdir -p "$E2E_GAME_DIR/replays"
cp "$STORED/story-victory.vrep" "$E2E_GAME_DIR/replays/20261216-211502-00033458.vrep"
cp "$STORED/gameover.vrep" "$E2E_GAME_DIR/replays/20261217-093010-00000840.vrep"
cp "$STORED/restart-in-place.vrep" "$E2E_GAME_DIR/replays/20261218-174502-00033486.vrep"
cp "$STORED/tempest-victory.vrep" "$E2E_GAME_DIR/replays/20261215-201733-00625294.vrep"
e2e_find_window || { e2e_done; exit 1; }
e2e_settle 0.3

e2e_key a
e2e_settle
story=$(e2e_screenshot story_select)
e2e_probe_text "$story" "yu gothic ui" 22 0 tl 96 676 "170 190 215" "ENTER: START STORY 1   ESC: TITLE"
(($(e2e_count_colour "$story" 200x30+990+676 AABED7) > 0)) || e2e_fail "no records key on story select"

# --- the records: the folder read and verified in the background ---------------------------
e2e_key r
e2e_settle 1.5
records=$(e2e_screenshot records)
e2e_probe_text "$records" "yu gothic ui" 56 1 tl 92 34 "236 244 255" "RECORDS"
e2e_probe_text "$records" "yu gothic ui" 22 0 tl 116 118 "130 220 255" "LEVEL"
# The table's second row: TEMPEST's one run, a win of 3:01.
e2e_probe_text "$records" "yu gothic ui" 32 1 tl 116 190 "245 245 255" "TEMPEST"
e2e_probe_text "$records" "yu gothic ui" 32 1 tl 902 190 "245 245 255" "1"
e2e_probe_text "$records" "yu gothic ui" 32 1 tl 1022 190 "245 245 255" "3:01"
# The newest run highlighted in the first row, and verified; the oldest, TEMPEST's, last.
e2e_probe_text "$records" "yu gothic ui" 22 0 tl 116 338 "255 255 255" "2026-12-18 17:45"
e2e_probe_text "$records" "yu gothic ui" 22 0 tl 972 338 "255 255 255" "YES"
e2e_probe_text "$records" "yu gothic ui" 22 0 tl 972 376 "170 190 215" "YES"
e2e_probe_text "$records" "yu gothic ui" 22 0 tl 972 414 "170 190 215" "YES"
e2e_probe_text "$records" "yu gothic ui" 22 0 tl 342 452 "170 190 215" "TEMPEST"
e2e_probe_text "$records" "yu gothic ui" 22 0 tl 972 452 "170 190 215" "YES"
e2e_probe_text "$records" "yu gothic ui" 22 0 tl 96 684 "170 190 215" "ENTER: WATCH   DEL: DELETE   TAB: SORT BY SCORE   ESC: BACK"

# --- watching from the records, and back ----------------------------------------------------
e2e_key Down Return
e2e_settle 0.6
watch=$(e2e_screenshot watch)
e2e_probe_text "$watch" consolas 18 1 tl $TAG_AT "255 196 110" "REPLAY"
e2e_probe_text "$watch" consolas 18 1 tl 946 560 "255 196 110" "SPEED  x1"
e2e_key Up Up
e2e_settle 0.3
e2e_probe_text "$(e2e_screenshot watch_fast)" consolas 18 1 tl 946 560 "255 196 110" "SPEED  x4"
e2e_key Escape
e2e_settle 0.4
e2e_probe_text "$(e2e_screenshot records_again)" "yu gothic ui" 22 0 tl 116 376 "255 255 255" "2026-12-17 09:30"

# --- delete, with its question first ----------------------------------------------------------
e2e_key Delete
e2e_settle 0.3
e2e_probe_text "$(e2e_screenshot confirm)" "yu gothic ui" 22 0 tl 96 684 "255 196 110" "DELETE THIS REPLAY?   ENTER: DELETE   ESC: KEEP"
e2e_key Return
e2e_settle 0.5
e2e_expect_eq 3 "$(replays)" "replays after one was deleted"
[[ -e "$E2E_GAME_DIR/replays/20261217-093010-00000840.vrep" ]] && e2e_fail "the deleted replay is still there"

# --- the title's demo after 20 s alone, ended by any key -----------------------------------
e2e_key Escape Escape
e2e_settle 0.3
e2e_probe_text "$(e2e_screenshot title)" "yu gothic ui" 96 1 c 640 210 "236 244 255" "VELLICOR"
sleep 20.5
demo=$(e2e_screenshot demo)
e2e_probe_text "$demo" consolas 18 1 tl $TAG_AT "255 196 110" "DEMO TEMPEST"
e2e_probe_text "$demo" consolas 18 0 tl 946 70 "225 236 255" "HI-SCORE  00625294"
e2e_key x
e2e_settle 0.4
e2e_probe_text "$(e2e_screenshot title_after)" "yu gothic ui" 96 1 c 640 210 "236 244 255" "VELLICOR"
e2e_expect_alive "after the demo"
e2e_expect_eq 3 "$(replays)" "replays after the demo (none added)"
[[ -e "$E2E_GAME_DIR/levels.json" ]] && e2e_fail "levels.json written by the records or the demo"
[[ -e "$E2E_GAME_DIR/profile.json" ]] && e2e_fail "profile.json written by the records or the demo"

e2e_close_window
e2e_expect_exit 0 2
e2e_done
