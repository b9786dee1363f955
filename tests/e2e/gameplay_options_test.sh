#!/usr/bin/env bash
# The options' gameplay choices in the real game. settings.json holds the quick retry off (and no
# word on the focus marker, as a file of an older game): focus held shows the hit circle's green
# at the ship's true centre; a run steered into the enemy's fire ends on the results panel, which
# stays with shoot held and takes a fresh press once its wait is over. The focus marker turned off
# on the options screen by keys is saved at once, and a focused ship is then drawn as designed.
# Usage: gameplay_options_test.sh VELLICOR_EXECUTABLE (WM_CLOSE and TEXT_PROBE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init || exit 1
[[ -x "${TEXT_PROBE:-}" ]] || { e2e_fail "TEXT_PROBE does not name the text_probe helper"; exit 1; }
e2e_start_xvfb || exit 1
mkdir -p "$E2E_TMP/game"
printf '{\n  "window_scale": 1,\n  "fullscreen": false,\n  "help_seen": true,\n  "quick_retry": false\n}' \
  >"$E2E_TMP/game/settings.json"
e2e_start_game "$1"
e2e_find_window || { e2e_done; exit 1; }
e2e_settle 0.3

# The ship starts at (640, 610): its hit centre. Focus is L.
HIT_GREEN="60 255 90"
HULL="170 230 255"
e2e_key a Return
e2e_settle 0.3
xdotool keydown --window "$E2E_WID" l
e2e_settle 0.2
focused=$(e2e_screenshot focused)
xdotool keyup --window "$E2E_WID" l
e2e_expect_eq "$HIT_GREEN" "$(e2e_pixel "$focused" 640 610)" "focus marker (on by default) at the hit centre"

# --- steered into the enemy's fire (Up held) until the results panel shows ------------------
# Shoot is held too once the health bar is down to two of its twelve (its pixel at x 100 gone), so
# that the run ends with shoot held: as designed that retries at once; without the quick retry
# the panel stays. The panel's labels (130 220 255) in its label column say it is up.
labels() { e2e_count_colour "$1" 200x300+420+240 82DCFF; }
xdotool keydown --window "$E2E_WID" w
ended="" shooting=0
for ((i = 0; i < 60; i++)); do
  sleep 0.3
  png=$(e2e_screenshot "run_$i")
  if ((!shooting)) && [[ "$(e2e_pixel "$png" 100 53)" != "120 220 255" ]]; then
    xdotool keydown --window "$E2E_WID" j
    shooting=1
  fi
  if (($(labels "$png") > 0)); then ended=$png; break; fi
done
xdotool keyup --window "$E2E_WID" w
if [[ -z "$ended" ]]; then
  xdotool keyup --window "$E2E_WID" j
  e2e_fail "no results panel within 60 screenshots of steering into the fire"
  e2e_done
  exit 1
fi
e2e_expect_eq 1 "$shooting" "shoot held as the run ended"
# Well past the panel's wait (about a second), shoot still held: the same finished run.
e2e_settle 1.5
panel=$(e2e_screenshot results_held)
e2e_probe_text "$panel" "yu gothic ui" 32 1 c 640 180 "236 244 255" "GAME OVER"
e2e_probe_text "$panel" "yu gothic ui" 22 0 tl 426 244 "130 220 255" "SCORE"
e2e_probe_text "$panel" "yu gothic ui" 22 0 c 640 554 "170 190 215" "PRESS J TO RETRY   ESC: LEAVE"
e2e_probe_text "$panel" "consolas" 18 0 tl 44 90 "225 236 255" "HP 0/12"
xdotool keyup --window "$E2E_WID" j
# A fresh press retries: a new run, health full, no panel.
e2e_key j
retried=$(e2e_wait_pixel retried 190 53 "120 220 255") || e2e_fail "no new run after a fresh press of J"
e2e_expect_eq 0 "$(labels "$retried")" "results panel gone in the new run"

# --- the focus marker off, by keys on the options screen --------------------------------------
e2e_key Escape o Down Down Down Down Down Down Return
e2e_settle 0.3
e2e_eventually grep -q '"focus_marker": false' "$E2E_GAME_DIR/settings.json" ||
  e2e_fail "settings.json does not hold the marker off: $(tr '\n' ' ' <"$E2E_GAME_DIR/settings.json")"
grep -q '"quick_retry": false' "$E2E_GAME_DIR/settings.json" ||
  e2e_fail "settings.json lost the quick retry's choice"
e2e_key Escape Return
e2e_settle 0.3
xdotool keydown --window "$E2E_WID" l
e2e_settle 0.2
designed=$(e2e_screenshot focused_without_marker)
xdotool keyup --window "$E2E_WID" l
e2e_expect_eq "$HULL" "$(e2e_pixel "$designed" 640 612)" "focused ship's hull as designed"
e2e_expect_eq "255 255 255" "$(e2e_pixel "$designed" 640 606)" "focused ship's cockpit as designed"
e2e_expect_eq 0 "$(e2e_count_colour "$designed" 60x60+610+580 3CFF5A)" "no marker green about the ship"
[[ -e "$E2E_GAME_DIR/profile.json" ]] && grep -q "marker\|retry" "$E2E_GAME_DIR/profile.json" &&
  e2e_fail "a gameplay choice went into profile.json"

e2e_close_window
e2e_expect_exit 0 2
e2e_done
