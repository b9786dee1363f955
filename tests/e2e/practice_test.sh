#!/usr/bin/env bash
# Practice in the real program, first by keyboard (keys through XTEST), then by a gamepad alone
# (SDL's virtual joystick plugged in from outside by the pad shim): story select names P; the
# practice screen shows the reached waves with their practice bests and locks the rest; a run
# begun at a wave says PRACTICE with the level and the wave, shows that wave's best as HI-SCORE,
# and leaving it comes back to the practice screen. A practice worn down to its game over leaves
# a replay that --verify re-plays as that practice, raises its own best in practice.json, and
# leaves profile.json and levels.json byte for byte as they were.
# Usage: practice_test.sh VELLICOR_EXECUTABLE (WM_CLOSE, TEXT_PROBE and PAD_SHIM in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init || exit 1
[[ -x "${TEXT_PROBE:-}" ]] || { e2e_fail "TEXT_PROBE does not name the text_probe helper"; exit 1; }
[[ -f "${PAD_SHIM:-}" ]] || { e2e_fail "PAD_SHIM does not name the pad shim"; exit 1; }

# The player's files: NORMAL's story has reached wave 3 and TEMPEST's the boss, with a practice
# best on each; ABYSS has no entry (the first wave only).
GAME="$E2E_TMP/game"
mkdir -p "$GAME"
printf '{\n  "high_score": 9000,\n  "story_best": 8000,\n  "volume": 0.5\n}' >"$GAME/profile.json"
printf '{\n  "level": "NORMAL",\n  "TEMPEST": {"high_score": 600, "story_best": 500}\n}\n' >"$GAME/levels.json"
cat >"$GAME/practice.json" <<'EOF'
{
  "NORMAL": {"reached": 3, "bests": {"3": 1234}},
  "TEMPEST": {"reached": 10, "bests": {"10": 4321}}
}
EOF
cp "$GAME/profile.json" "$E2E_TMP/profile.before"
cp "$GAME/levels.json" "$E2E_TMP/levels.before"

# The practice screen's places (src/app/screens/practice.cpp, page.h): the waves' rows from
# (138, 207), 41 px apart; the right panel's level line, best and start.
row_y() { echo $((207 + 41 * ($1 - 1))); }
probe_row() {  # PNG WAVE COLOUR TEXT
  e2e_probe_text "$1" "yu gothic ui" 22 0 tl 138 "$(row_y "$2")" "$3" "$4"
}
probe_practice() {  # PNG LEVEL_LINE BEST START
  e2e_probe_text "$1" "yu gothic ui" 56 1 tl 92 78 "236 244 255" "PRACTICE"
  e2e_probe_text "$1" "yu gothic ui" 32 1 tl 690 218 "250 230 160" "$2"
  e2e_probe_text "$1" "yu gothic ui" 56 1 tl 690 336 "245 245 255" "$3"
  e2e_probe_text "$1" "yu gothic ui" 32 1 tl 690 432 "236 244 255" "$4"
}
probe_banner() {  # PNG SUB
  e2e_probe_text "$1" "yu gothic ui" 42 1 c 640 60 "245 250 255" "PRACTICE"
  e2e_probe_text "$1" consolas 18 0 c 640 96 "190 210 230" "$2"
}
ON="255 255 255" OFF="170 190 215" LOCKED="84 98 124"

e2e_start_xvfb || exit 1
e2e_start_game "$1"
e2e_find_window || { e2e_done; exit 1; }
e2e_settle 0.3

# --- by keyboard --------------------------------------------------------------------------------
e2e_key a
e2e_settle
e2e_probe_text "$(e2e_screenshot story_select)" "yu gothic ui" 22 0 tl 539 676 "170 190 215" \
  "P: PRACTICE   O: OPTIONS   H: HELP   R: RECORDS   Q: QUIT"
e2e_key p
e2e_settle
shot=$(e2e_screenshot practice_normal)
probe_practice "$shot" "LEVEL     NORMAL  >" "00001234" "STARTS AT WAVE 3"
probe_row "$shot" 3 "$ON" "WAVE 03"
probe_row "$shot" 1 "$OFF" "WAVE 01"
probe_row "$shot" 4 "$LOCKED" "WAVE 04"
e2e_key Down  # past the last wave reached: round to the first
e2e_settle
probe_row "$(e2e_screenshot practice_wrapped)" 1 "$ON" "WAVE 01"
e2e_key Right Up
e2e_settle
shot=$(e2e_screenshot practice_tempest)
probe_practice "$shot" "LEVEL  <  TEMPEST  >" "00004321" "STARTS AT THE BOSS"
probe_row "$shot" 10 "$ON" "WAVE 10  BOSS"
e2e_key Return
e2e_settle 0.2  # the banner shows for the 45 frames before the wave
run=$(e2e_screenshot practice_boss)
probe_banner "$run" "TEMPEST  BOSS"
e2e_probe_text "$run" consolas 18 0 tl 946 70 "225 236 255" "HI-SCORE  00004321"
e2e_key Escape  # the run dropped: back to the practice screen, nothing recorded
e2e_settle
probe_practice "$(e2e_screenshot practice_back)" "LEVEL  <  TEMPEST  >" "00004321" "STARTS AT THE BOSS"

# ABYSS's first wave, nothing held: the ship is worn down in about 20 s.
e2e_key Right Return
e2e_settle 0.2
probe_banner "$(e2e_screenshot practice_abyss)" "ABYSS  WAVE 1"
replay="" i=0
while [[ -z "$replay" ]] && ((i++ < 600)); do
  sleep 0.1
  replay=$(find "$GAME/replays" -maxdepth 1 -name '*.vrep' 2>/dev/null | head -n 1)
done
[[ -n "$replay" ]] || e2e_fail "no replay 60 s into the practice"
e2e_settle 0.5
if [[ -n "$replay" ]]; then
  e2e_expect_eq 3 "$(od -An -tu2 -j8 -N2 "$replay" | tr -d ' ')" "the replay's format: a practice run"
  verified=$("$1" --verify "$replay")
  e2e_expect_eq 0 "$?" "--verify status"
  [[ "$verified" =~ ^verified:\ gameover,\ score\ ([0-9]+),\ [0-9]+\ updates\ on\ ABYSS,\ practice\ from\ wave\ 1$ ]] ||
    e2e_fail "--verify said: $verified"
  score=$((10#$(basename "$replay" .vrep | cut -d- -f3)))
  best=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["ABYSS"]["bests"]["1"])' "$GAME/practice.json" 2>&1)
  e2e_expect_eq "$score" "$best" "practice.json: ABYSS's first wave's practice best"
fi
# A fresh press of shoot retries the same practice.
e2e_key j
e2e_settle 0.2
probe_banner "$(e2e_screenshot practice_retry)" "ABYSS  WAVE 1"
e2e_key Escape
e2e_settle
e2e_probe_text "$(e2e_screenshot practice_after)" "yu gothic ui" 32 1 tl 690 218 "250 230 160" "LEVEL  <  ABYSS"
e2e_key Escape
e2e_settle
e2e_probe_text "$(e2e_screenshot story_again)" "yu gothic ui" 56 1 tl 690 288 "245 245 255" "00008000"
e2e_close_window
e2e_expect_exit 0 5

# --- by gamepad alone ---------------------------------------------------------------------------
fifo="$E2E_TMP/pad"
mkfifo "$fifo"
tap() {  # SDL button names, each a tap the shim holds for a few frames
  local b
  for b in "$@"; do
    timeout 5 bash -c 'echo "$1" >"$2"' _ "$b" "$fifo" || e2e_fail "the pad shim took no $b"
    sleep 0.4
  done
}
e2e_start_game "$1" LD_PRELOAD="$PAD_SHIM" VELLICOR_E2E_PAD="$fifo" SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
e2e_find_window || { e2e_done; exit 1; }
e2e_settle 1  # the pad plugged in and opened by the game
tap a leftshoulder  # any button on the title; the left shoulder on story select
e2e_settle
shot=$(e2e_screenshot pad_practice)
probe_practice "$shot" "LEVEL     NORMAL  >" "00001234" "STARTS AT WAVE 3"
tap dpright dpdown
e2e_settle
shot=$(e2e_screenshot pad_tempest)
probe_practice "$shot" "LEVEL  <  TEMPEST  >" "00000000" "STARTS AT WAVE 4"
probe_row "$shot" 4 "$ON" "WAVE 04"
tap b leftshoulder dpup start  # out to story select and in again: NORMAL, wave 2
probe_banner "$(e2e_screenshot pad_run)" "NORMAL  WAVE 2"
tap back  # leaves the run
e2e_settle
probe_practice "$(e2e_screenshot pad_back)" "LEVEL     NORMAL  >" "00000000" "STARTS AT WAVE 2"
tap back
e2e_settle
e2e_probe_text "$(e2e_screenshot pad_story)" "yu gothic ui" 32 1 tl 142 252 "255 255 255" "STORY 1 / BLUE"
e2e_close_window
e2e_expect_exit 0 5

cmp -s "$E2E_TMP/profile.before" "$GAME/profile.json" || e2e_fail "profile.json changed"
cmp -s "$E2E_TMP/levels.before" "$GAME/levels.json" || e2e_fail "levels.json changed"
e2e_expect_eq 1 "$(find "$GAME/replays" -name '*.vrep' | wc -l)" "replays (the dropped runs left none)"
e2e_done
