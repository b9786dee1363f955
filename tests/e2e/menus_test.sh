#!/usr/bin/env bash
# The menus of the real game by keyboard: shoot rebound to Z on the keys screen (opened from
# story select's O) is written to profile.json in its designed form, makes Z fire and J not, the
# HUD says Z, and a restart keeps it; the pause menu leaves the run; the window scale chosen in
# the options opens the next start at that scale, and --scale overrides it; Q on story select
# quits with status 0, as the close button does.
# Usage: menus_test.sh VELLICOR_EXECUTABLE (WM_CLOSE and TEXT_PROBE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init || exit 1
[[ -x "${TEXT_PROBE:-}" ]] || { e2e_fail "TEXT_PROBE does not name the text_probe helper"; exit 1; }
# Room for a 2x window.
E2E_XVFB_SIZE=2560x1440 e2e_start_xvfb || exit 1
e2e_start_game "$1"
e2e_find_window || { e2e_done; exit 1; }
# The screenshots' coordinates are the window's: it goes to the screen's corner.
xdotool windowmove --sync "$E2E_WID" 0 0
xdotool windowfocus --sync "$E2E_WID"
e2e_settle 0.3

# Shot pixels (the core of a player shot, 190 240 255) in the playfield.
shots() { e2e_count_colour "$1" 520x672+380+24 BEF0FF; }

# --- story select -> options -> keys: shoot becomes Z ---------------------------------------
e2e_key a
e2e_settle
e2e_key o
e2e_settle
options=$(e2e_screenshot options)
e2e_probe_text "$options" "yu gothic ui" 56 1 tl 92 78 "236 244 255" "OPTIONS"
e2e_key Down Return
e2e_settle
keys=$(e2e_screenshot keys)
e2e_probe_text "$keys" "yu gothic ui" 56 1 tl 92 78 "236 244 255" "KEYS"
e2e_key Down Down Down Down Return z
e2e_settle
e2e_key Escape Escape
e2e_settle
expected="$E2E_TMP/expected_profile.json"
e2e_expected_profile 0 | sed 's/"j"/"z"/' >"$expected"
if e2e_eventually cmp -s "$expected" "$E2E_GAME_DIR/profile.json"; then
  e2e_log "ok: profile.json in its designed form with \"shoot\": [\"z\"]"
else
  e2e_fail "profile.json after rebinding: $(tr '\n' ' ' <"$E2E_GAME_DIR/profile.json" 2>/dev/null)"
fi

# --- a run: J does not fire, Z does, the HUD says Z ------------------------------------------
e2e_key Return
e2e_settle 0.3
xdotool keydown --window "$E2E_WID" j
sleep 0.6
png=$(e2e_screenshot held_j)
xdotool keyup --window "$E2E_WID" j
e2e_expect_eq 0 "$(shots "$png")" "shot pixels while J is held"
xdotool keydown --window "$E2E_WID" z
sleep 0.6
png=$(e2e_screenshot held_z)
xdotool keyup --window "$E2E_WID" z
e2e_expect_ne 0 "$(shots "$png")" "shot pixels while Z is held"
e2e_probe_text "$png" "consolas" 28 1 tl 44 130 "205 226 255" "SHOOT  Z"

# --- the pause menu: LEAVE goes back to story select ------------------------------------------
e2e_key p
e2e_settle
paused=$(e2e_screenshot paused)
e2e_probe_text "$paused" "yu gothic ui" 56 1 c 640 200 "236 244 255" "PAUSED"
e2e_key Down Down Down Return
e2e_settle
story=$(e2e_screenshot story_after_leave)
e2e_probe_text "$story" "yu gothic ui" 22 0 tl 96 676 "170 190 215" "ENTER: START STORY 1   ESC: TITLE"

# --- the window scale: 2x from the next start -------------------------------------------------
e2e_key o Down Down Down Right
e2e_settle
e2e_eventually grep -q '"window_scale": 2' "$E2E_GAME_DIR/settings.json" 2>/dev/null ||
  e2e_fail "settings.json does not hold the 2x scale: $(cat "$E2E_GAME_DIR/settings.json" 2>/dev/null)"
e2e_key Escape
e2e_settle
e2e_key q
e2e_expect_exit 0 2

# --- the next start: 2x, and the bindings kept ------------------------------------------------
e2e_start_game "$1"
e2e_find_window || { e2e_done; exit 1; }
xdotool windowfocus --sync "$E2E_WID"
e2e_settle 0.5
e2e_expect_eq "2560 1440" "$(e2e_window_size)" "window size at the next start"
e2e_close_window
e2e_expect_exit 0 2

# --- --scale 1 overrides the setting for one run ----------------------------------------------
e2e_start_game "$1" -- --scale 1
e2e_find_window || { e2e_done; exit 1; }
xdotool windowfocus --sync "$E2E_WID"
e2e_settle 0.5
e2e_expect_eq "1280 720" "$(e2e_window_size)" "window size with --scale 1"
xdotool windowmove --sync "$E2E_WID" 0 0
e2e_key a Return
e2e_settle 0.3
png=$(e2e_screenshot restarted)
e2e_probe_text "$png" "consolas" 28 1 tl 44 130 "205 226 255" "SHOOT  Z"
e2e_close_window
e2e_expect_exit 0 2
grep -q '"window_scale": 2' "$E2E_GAME_DIR/settings.json" ||
  e2e_fail "--scale 1 changed the saved setting"
e2e_done
