#!/usr/bin/env bash
# The title, story select and session of the real game, probed at pixels whose colours are known
# (each after the translucent veils over it), then a run steered into the enemy's fire until the
# game over: profile.json beside the executable in its exact written form, "story_best" equal to
# "high_score" and to the score on screen, and the same best score on story select after Escape.
# Usage: story_screens_test.sh VELLICOR_EXECUTABLE (WM_CLOSE and TEXT_PROBE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init || exit 1
[[ -x "${TEXT_PROBE:-}" ]] || { e2e_fail "TEXT_PROBE does not name the text_probe helper"; exit 1; }
e2e_start_xvfb || exit 1
e2e_start_game "$1"
e2e_find_window || { e2e_done; exit 1; }
e2e_settle 0.3

# --- title: the veil (8,10,22,128) over the backdrop; the prompt blinks 28 frames on, 28 off ---
# Screenshots until both phases have been seen. A screenshot takes about as long as a phase
# (0.47 s), longer on a loaded machine: at fixed steps the samples can fall in step with the
# blink and see one phase only. A random pause of up to a whole blink (0.93 s) between them
# makes each sample's phase a coin toss; the 20 s limit is reached only if a dozen or more in a
# row agree.
shown=0 hidden=0 i=0
start=$(date +%s%N)
while ((shown == 0 || hidden == 0)) && (($(date +%s%N) - start < 20000000000)); do
  png=$(e2e_screenshot "title_$i")
  if (($(e2e_count_colour "$png" 600x56+340+596 FAE8A0) > 0)); then shown=$((shown + 1)); else hidden=$((hidden + 1)); fi
  i=$((i + 1))
  sleep "0.$(printf '%03d' $((RANDOM % 933)))"
done
e2e_expect_ne 0 "$shown" "title screenshots with the prompt (of $i)"
e2e_expect_ne 0 "$hidden" "title screenshots without the prompt (of $i)"
title="$E2E_ARTIFACTS/title_0.png"
e2e_expect_eq "9 12 23" "$(e2e_pixel "$title" 100 400)" "title: side area (10,14,24) veiled"
e2e_expect_eq "8 11 24" "$(e2e_pixel "$title" 640 10)" "title: band (8,12,26) veiled"
e2e_expect_eq "38 53 86" "$(e2e_pixel "$title" 380 400)" "title: playfield border veiled"
e2e_probe_text "$title" "yu gothic ui" 96 1 c 640 210 "236 244 255" "VELLICOR"
e2e_probe_text "$title" "yu gothic ui" 32 1 c 640 288 "140 210 255" "Trial Version"

# --- story select --------------------------------------------------------------------------
e2e_key a
e2e_settle
story=$(e2e_screenshot story_select)
e2e_expect_eq "14 20 34" "$(e2e_pixel "$story" 300 500)" "story select: left panel"
e2e_expect_eq "14 20 34" "$(e2e_pixel "$story" 900 500)" "story select: right panel"
e2e_expect_eq "68 96 150" "$(e2e_pixel "$story" 92 400)" "story select: panel outline"
e2e_expect_eq "58 102 150" "$(e2e_pixel "$story" 580 268)" "story select: story row"
e2e_expect_eq "250 230 160" "$(e2e_pixel "$story" 116 268)" "story select: story row outline"
e2e_expect_eq "9 12 23" "$(e2e_pixel "$story" 40 400)" "story select: side area veiled (118)"
e2e_probe_text "$story" "yu gothic ui" 32 1 tl 142 252 "255 255 255" "STORY 1 / BLUE"
e2e_probe_text "$story" "yu gothic ui" 56 1 tl 690 288 "245 245 255" "00000000"
e2e_probe_text "$story" "yu gothic ui" 22 0 tl 96 676 "170 190 215" "ENTER: START STORY 1   ESC: TITLE"

# --- session, before the first wave --------------------------------------------------------
e2e_key Return
e2e_settle 0.3
session=$(e2e_screenshot session)
e2e_expect_eq "120 220 255" "$(e2e_pixel "$session" 190 53)" "session: health bar full"
e2e_expect_eq "160 250 255" "$(e2e_pixel "$session" 190 77)" "session: parry gauge full"
e2e_expect_eq "68 96 150" "$(e2e_pixel "$session" 380 300)" "session: playfield border at full strength"
e2e_expect_eq "68 96 150" "$(e2e_pixel "$session" 22 400)" "session: HUD panel border"
e2e_expect_eq "11 16 27" "$(e2e_pixel "$session" 200 400)" "session: HUD panel over the veiled side area"
e2e_expect_eq "9 13 24" "$(e2e_pixel "$session" 10 400)" "session: side area under the veil"
e2e_expect_eq "8 12 25" "$(e2e_pixel "$session" 640 10)" "session: band under the veil"
e2e_probe_text "$session" "yu gothic ui" 42 1 c 640 60 "245 250 255" "STORY 1"
e2e_probe_text "$session" "consolas" 18 0 tl 946 94 "225 236 255" "WAVE   00/10"
e2e_probe_text "$session" "consolas" 28 1 tl 44 130 "205 226 255" "SHOOT  J"
# The ship at its start, (640, 610): unfocused its hull as designed, focused (L held) the hit
# circle's green over its true centre.
e2e_expect_eq "170 230 255" "$(e2e_pixel "$session" 640 612)" "session: ship hull unfocused"
xdotool keydown --window "$E2E_WID" l
e2e_settle 0.2
focused=$(e2e_screenshot focused)
xdotool keyup --window "$E2E_WID" l
e2e_expect_eq "60 255 90" "$(e2e_pixel "$focused" 640 612)" "session: hit circle in focus"
e2e_expect_eq "60 255 90" "$(e2e_pixel "$focused" 640 610)" "session: hit circle at the true centre"
e2e_expect_eq "0 0 0" "$(e2e_pixel "$focused" 646 610)" "session: hit circle's ring"

# --- steered into the enemy's fire until the game over ------------------------------------
[[ -e "$E2E_GAME_DIR/profile.json" ]] && e2e_fail "profile.json written before any run ended"
xdotool keydown --window "$E2E_WID" w
over=""
for ((i = 0; i < 60; i++)); do
  sleep 1
  png=$(e2e_screenshot "run_$i")
  if (($(e2e_count_colour "$png" 300x50+490+315 FFDCDC) > 0)); then over=$png; break; fi
done
xdotool keyup --window "$E2E_WID" w
if [[ -z "$over" ]]; then
  e2e_fail "no game over within 60 s"
  e2e_done
  exit 1
fi
e2e_settle 0.3
over=$(e2e_screenshot gameover)
e2e_probe_text "$over" "yu gothic ui" 42 1 c 640 340 "255 220 220" "GAME OVER"
e2e_probe_text "$over" "consolas" 28 1 c 640 384 "245 245 255" "Press J to retry"
e2e_probe_text "$over" "consolas" 18 0 tl 44 90 "225 236 255" "HP 0/12"

profile="$E2E_GAME_DIR/profile.json"
if [[ ! -f "$profile" ]]; then
  e2e_fail "no profile.json beside the executable after the game over"
else
  high=$(sed -n 's/^  "high_score": \(-\?[0-9]*\),$/\1/p' "$profile")
  best=$(sed -n 's/^  "story_best": \(-\?[0-9]*\),$/\1/p' "$profile")
  e2e_expect_ne "" "$best" "story_best in profile.json"
  e2e_expect_eq "$high" "$best" "story_best equal to high_score"
  # The whole file in its written form: two-space indents, LF, no final line break.
  expected="$E2E_TMP/expected_profile.json"
  printf '{\n  "high_score": %s,\n  "story_best": %s,\n  "volume": 0.8,\n  "controls": {\n' "$high" "$best" >"$expected"
  first=1
  for pair in 'up:"w", "up"' 'down:"s", "down"' 'left:"a", "left"' 'right:"d", "right"' \
    'shoot:"j"' 'parry:"k"' 'dash:"left shift", "right shift"' 'focus:"l"'; do
    ((first)) || printf ',\n' >>"$expected"
    first=0
    printf '    "%s": [\n' "${pair%%:*}" >>"$expected"
    IFS=',' read -ra names <<<"${pair#*:}"
    for ((k = 0; k < ${#names[@]}; k++)); do
      name=${names[k]# }
      ((k + 1 < ${#names[@]})) && printf '      %s,\n' "$name" >>"$expected" || printf '      %s\n' "$name" >>"$expected"
    done
    printf '    ]' >>"$expected"
  done
  printf '\n  }\n}' >>"$expected"
  if cmp -s "$expected" "$profile"; then
    e2e_log "ok: profile.json in its exact written form ($(wc -c <"$profile") bytes)"
  else
    e2e_fail "profile.json differs from the written form: $(diff "$expected" "$profile" | head -n 5)"
  fi
  # The score on screen is the one recorded.
  e2e_probe_text "$over" "consolas" 18 0 tl 946 46 "225 236 255" "SCORE  $(printf '%08d' "$best")"

  # --- Escape: story select shows the new best ----------------------------------------------
  e2e_key Escape
  e2e_settle
  back=$(e2e_screenshot story_select_after)
  e2e_probe_text "$back" "yu gothic ui" 56 1 tl 690 288 "245 245 255" "$(printf '%08d' "$best")"
  cmp -s "$expected" "$profile" || e2e_fail "Escape changed profile.json"
fi

e2e_close_window
e2e_expect_exit 0 1
e2e_done
