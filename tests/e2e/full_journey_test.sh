#!/usr/bin/env bash
# The whole journey in the real program, keys through XTEST: title -> story select -> session ->
# game over (the ship holds Up and stands in the first enemy's fire until its health is gone) ->
# a shoot key-down starts a brand-new session -> Escape -> story select showing the new best
# score -> Escape -> title -> window close, exit status 0. profile.json beside the executable is
# checked at every step: absent until the run writes it, exactly the run's score in the saved
# form after the game over, untouched by Escape, by the retry and by the exit. The game is started
# from another working directory that holds a profile.json of its own: the data folder is the
# executable's, so that file is neither read (story select shows best 0) nor written.
# Scores are read off the screenshots by text_probe, which renders the expected digits with the
# game's fonts and checks every fully covered pixel.
# Usage: full_journey_test.sh VELLICOR_EXECUTABLE (WM_CLOSE and TEXT_PROBE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

# Where the screens put the texts probed here (HUD and story-select layout).
HUD_SCORE_AT="946 46"         # "SCORE  ########": consolas 18, top-left, colour (225, 236, 255)
HUD_HI_AT="946 70"            # "HI-SCORE  ########", the line below
GAME_OVER_AT="640 340"        # "GAME OVER": yu gothic ui 42 bold, centred, colour (255, 220, 220)
BANNER_AT="640 60"            # "STORY 1": yu gothic ui 42 bold, centred, colour (245, 250, 255)
BEST_AT="690 288"             # story_best, 8 digits: yu gothic ui 56 bold, top-left
HP_BAR="190 53"               # inside the health bar's fill when the ship has health
BUTTON="560 285"              # the selected story's button on story select
GAME_OVER_WITHIN=45           # seconds; holding Up ends the run in about 21 s of play

e2e_init || exit 1
[[ -x "${TEXT_PROBE:-}" ]] || { e2e_fail "TEXT_PROBE does not name the text_probe tool"; exit 1; }

# probe PNG FAMILY SIZE BOLD ANCHOR X Y R G B TEXT: true when the text is on the screenshot.
probe() {
  local png=$1
  shift
  convert "$png" "$E2E_TMP/probe.ppm" 2>/dev/null || return 2
  "$TEXT_PROBE" "$E2E_TMP/probe.ppm" "$@" >/dev/null
}
hud_score_shown() { probe "$1" consolas 18 0 tl $HUD_SCORE_AT 225 236 255 "SCORE  $(printf %08d "$2")"; }
hud_hi_shown() { probe "$1" consolas 18 0 tl $HUD_HI_AT 225 236 255 "HI-SCORE  $(printf %08d "$2")"; }
best_shown() { probe "$1" "yu gothic ui" 56 1 tl $BEST_AT 245 245 255 "$(printf %08d "$2")"; }
game_over_shown() { probe "$1" "yu gothic ui" 42 1 c $GAME_OVER_AT 255 220 220 "GAME OVER"; }
banner_shown() { probe "$1" "yu gothic ui" 42 1 c $BANNER_AT 245 250 255 "STORY 1"; }

# XTEST input to the focused window (the game's; focused once it is found).
key() {
  local k
  for k in "$@"; do
    xdotool key "$k" || e2e_fail "xdotool could not send $k"
    sleep 0.05
  done
}

expect_absent() {
  if [[ -e "$PROFILE" ]]; then e2e_fail "profile.json exists $1"; else e2e_log "ok: no profile.json $1"; fi
}

# expect_unchanged WHAT: same bytes and same modification time as right after the game over.
expect_unchanged() {
  if cmp -s "$PROFILE" "$E2E_TMP/profile.after_game_over" &&
    [[ "$(stat -c %y "$PROFILE")" == "$SAVED_MTIME" ]]; then
    e2e_log "ok: profile.json not rewritten $1"
  else
    e2e_fail "profile.json rewritten $1 (mtime $(stat -c %y "$PROFILE" 2>/dev/null), was $SAVED_MTIME)"
  fi
}

e2e_start_xvfb || exit 1
export E2E_GAME_CWD="$E2E_TMP/elsewhere"
mkdir -p "$E2E_GAME_CWD"
DECOY="$E2E_GAME_CWD/profile.json"
printf '{"high_score": 4242, "story_best": 4242}' >"$DECOY"
cp "$DECOY" "$E2E_TMP/decoy.orig"
e2e_start_game "$1"
PROFILE="$E2E_GAME_DIR/profile.json"
e2e_find_window || { e2e_done; exit 1; }
xdotool windowfocus --sync "$E2E_WID" || e2e_fail "could not focus the window"
e2e_settle 0.5
expect_absent "at start-up"

# Title -> story select, best score 0.
title=$(e2e_screenshot title)
key a
e2e_settle
story=$(e2e_screenshot story_select)
e2e_expect_eq "58 102 150" "$(e2e_pixel "$story" $BUTTON)" "story button on story select"
best_shown "$story" 0 || e2e_fail "story select does not show best score 00000000"
expect_absent "on story select"

# Story select -> session.
key Return
e2e_settle
session=$(e2e_screenshot session)
e2e_expect_eq "120 220 255" "$(e2e_pixel "$session" $HP_BAR)" "health bar in the session"
banner_shown "$session" || e2e_fail "no STORY 1 banner at the start of the session"
expect_absent "when the session starts"

# Stand in fire: Up held walks the ship into the first enemy's volleys. No key of this run awards
# points through a hit, so the file should not appear before the game over; if it does (an award
# that raised the high score) its story_best must still be 0: only a run's end sets that.
xdotool keydown Up || e2e_fail "xdotool could not hold Up"
over=""
start=$SECONDS
while ((SECONDS - start < GAME_OVER_WITHIN)); do
  sleep 0.5
  shot=$(e2e_screenshot playing)
  if game_over_shown "$shot"; then
    over=$shot
    break
  fi
  if [[ -e "$PROFILE" && -z "${EARLY_LOGGED:-}" ]]; then
    # The run may have ended between the screenshot and this look at the file: a story_best
    # set is only wrong if the game is still being played after it.
    early_best=$(e2e_json_int "$PROFILE" story_best)
    if [[ "$early_best" != 0 ]]; then
      shot=$(e2e_screenshot playing_after_write)
      if game_over_shown "$shot"; then
        over=$shot
        break
      fi
    fi
    EARLY_LOGGED=1
    e2e_log "profile.json written during the run"
    e2e_expect_eq 0 "$early_best" "story_best during the run"
  fi
done
xdotool keyup Up
e2e_expect_alive "after standing in fire"
if [[ -z "$over" ]]; then
  e2e_fail "no GAME OVER within $GAME_OVER_WITHIN s"
  e2e_done
  exit 1
fi
e2e_settle 0.3  # the end-of-run write happens in the same update that shows the game over
over=$(e2e_screenshot game_over)
e2e_expect_eq "20 28 44" "$(e2e_pixel "$over" $HP_BAR)" "health bar empty at game over"

# profile.json after the game over: the run's score as both bests, in the exact saved form.
if [[ ! -e "$PROFILE" ]]; then
  e2e_fail "no profile.json after the game over"
  e2e_done
  exit 1
fi
SCORE=$(e2e_json_int "$PROFILE" story_best)
e2e_log "story_best after the game over: '$SCORE'"
if [[ -z "$SCORE" ]] || ((SCORE <= 0)); then
  e2e_fail "story_best is not a positive integer after a run that grazed for 20 s: '$SCORE'"
  SCORE=0
fi
hud_score_shown "$over" "$SCORE" || e2e_fail "the HUD at game over does not show SCORE $SCORE"
hud_score_shown "$over" $((SCORE + 15)) && e2e_fail "text_probe accepts a score the HUD does not show"
e2e_expected_profile "$SCORE" >"$E2E_TMP/profile.expected"
if cmp -s "$PROFILE" "$E2E_TMP/profile.expected"; then
  e2e_log "ok: profile.json is the saved form with high_score = story_best = $SCORE"
else
  e2e_fail "profile.json differs from the saved form: $(diff "$E2E_TMP/profile.expected" "$PROFILE" | head -n 6)"
fi
cp "$PROFILE" "$E2E_TMP/profile.after_game_over"
SAVED_MTIME=$(stat -c %y "$PROFILE")
sleep 1.1  # a later rewrite would then show in the modification time even on a coarse clock
expect_unchanged "while the game over waits"

# A shoot key-down starts a brand-new session: full health, score 0, the opening banner, and a
# high score loaded from the profile. (A reset in place would keep the old session's high score,
# which grazes alone never raise.)
key j
e2e_settle 0.3
retry=$(e2e_screenshot retry)
e2e_expect_alive "after j at game over"
game_over_shown "$retry" && e2e_fail "GAME OVER still shown after j"
e2e_expect_eq "120 220 255" "$(e2e_pixel "$retry" $HP_BAR)" "full health in the new session"
hud_score_shown "$retry" 0 || e2e_fail "the new session does not start at SCORE 0"
banner_shown "$retry" || e2e_fail "no STORY 1 banner in the new session"
hud_hi_shown "$retry" "$SCORE" || e2e_fail "the new session's HI-SCORE is not $SCORE from the profile"
expect_unchanged "by starting the new session"

# Escape drops the session unsaved; story select shows the new best.
key Escape
e2e_settle
story2=$(e2e_screenshot story_select_after_run)
e2e_expect_eq "58 102 150" "$(e2e_pixel "$story2" $BUTTON)" "story button after Escape"
best_shown "$story2" "$SCORE" || e2e_fail "story select does not show the best score $SCORE"
best_shown "$story2" 0 && e2e_fail "story select still shows best score 00000000"
e2e_differ "$story" "$story2" || e2e_fail "story select looks as before the run"
expect_unchanged "by Escape in the session"

key Escape
e2e_settle
title2=$(e2e_screenshot title_again)
e2e_expect_ne "58 102 150" "$(e2e_pixel "$title2" $BUTTON)" "back on the title"
e2e_differ "$story2" "$title2" || e2e_fail "Escape on story select did not reach the title"

e2e_close_window
e2e_expect_exit 0 2
expect_unchanged "at exit"
if cmp -s "$DECOY" "$E2E_TMP/decoy.orig"; then
  e2e_log "ok: the working directory's profile.json was left alone"
else
  e2e_fail "the game wrote profile.json in its working directory, not beside the executable"
fi
e2e_done
