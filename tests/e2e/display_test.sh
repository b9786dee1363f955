#!/usr/bin/env bash
# The picture on screens of several sizes, in the real executable under Xvfb (which runs no
# window manager: "full screen" is the window covering the screen, and the usable area is the
# whole screen):
#   - no arguments on a 1920x1080 screen: the designed 1280x720 window, centred as always;
#   - --scale 2 on 2560x1440: a 2560x1440 window whose picture is the 1x picture with every
#     pixel a 2x2 block; --scale 3 there is refused (status 2, no window);
#   - --fullscreen on 1920x1080: the screen covered, the picture at 1.5x; F11 and Alt+Return
#     switch to the window and back and never reach the scenes (the title stays, story select
#     does not start a session);
#   - --fullscreen on 1920x1200: the picture centred between black bars;
#   - a 1024x600 screen: the whole window on it, 1024x576, the picture at 0.8x.
# Usage: display_test.sh VELLICOR_EXECUTABLE (WM_CLOSE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

GAME=$(realpath "$1")
# A flat place of story select: inside the story row, away from its text (1x coordinates).
ROW=(560 285) ROW_RGB="58 102 150"
# Inside the right panel of story select (clear of its rounded corners): opaque, drawn the same
# every frame, no snow on it.

e2e_init || exit 1

# on_screen SIZE: a fresh Xvfb of that size (the previous one stopped).
on_screen() {
  e2e_stop_game
  e2e_stop_xvfb
  E2E_XVFB_SIZE=$1 e2e_start_xvfb
}

# play ARGUMENTS...: the game with those arguments; waits for its window.
play() {
  e2e_stop_game
  e2e_start_game "$GAME" -- "$@"
  e2e_find_window || return 1
  xdotool windowfocus --sync "$E2E_WID" 2>/dev/null
  e2e_settle 0.5
}

# to_story_select NAME X Y: from the title to story select; waits until the row's colour shows
# at (X, Y) of the screen. Prints the screenshot.
to_story_select() {
  e2e_key a
  e2e_wait_pixel "$1" "$2" "$3" "$ROW_RGB" || e2e_fail "$1: no story row at $2,$3"
}

# crop PNG GEOMETRY OUT: a part of a screenshot, as its own image.
crop() { convert "$1" -crop "$2" +repage "$3"; }
# same_image A B: true when both images are identical pixel for pixel.
same_image() { [[ "$(compare -metric AE "$1" "$2" null: 2>&1)" == 0 ]]; }

# --- the designed window, and the 1x picture the others are checked against -----------------
on_screen 1920x1080 || exit 1
play || exit 1
e2e_expect_eq "320 180 1280 720" "$(e2e_window_geometry)" "designed window, centred"
one=$(to_story_select story_1x $((320 + ROW[0])) $((180 + ROW[1])))
crop "$one" "480x380+$((320 + 680))+$((180 + 216))" "$E2E_TMP/panel_1x.png"

# --- full screen: covered, the picture at 1.5x; the hotkeys switch and go no further ---------
play --fullscreen || exit 1
e2e_expect_eq "0 0 1920 1080" "$(e2e_window_geometry)" "full screen covers 1920x1080"
png=$(e2e_screenshot fullscreen_title)
e2e_expect_ne "$ROW_RGB" "$(e2e_pixel "$png" 840 427)" "the title before any key"
e2e_key F11
e2e_settle 0.6
e2e_expect_eq "320 180 1280 720" "$(e2e_window_geometry)" "F11 leaves full screen"
png=$(e2e_screenshot after_f11)
e2e_expect_ne "$ROW_RGB" "$(e2e_pixel "$png" $((320 + ROW[0])) $((180 + ROW[1])))" \
  "F11 did not reach the title"
e2e_key F11
e2e_settle 0.6
e2e_expect_eq "0 0 1920 1080" "$(e2e_window_geometry)" "F11 enters full screen"
to_story_select story_1_5x 840 427 >/dev/null  # 560 x 1.5, 285 x 1.5 (rounded down)
e2e_key alt+Return
e2e_settle 0.6
e2e_expect_eq "320 180 1280 720" "$(e2e_window_geometry)" "Alt+Return leaves full screen"
e2e_key alt+Return
e2e_settle 0.6
e2e_expect_eq "0 0 1920 1080" "$(e2e_window_geometry)" "Alt+Return enters full screen"
# Return on story select would start a session; Alt+Return must not have.
png=$(e2e_wait_pixel still_story_select 840 427 "$ROW_RGB") ||
  e2e_fail "Alt+Return reached story select: $(e2e_pixel "$png" 840 427)"
e2e_expect_alive "after the hotkeys"

# --- full screen on 16:10: centred between black bars ----------------------------------------
on_screen 1920x1200 || exit 1
play --fullscreen || exit 1
e2e_expect_eq "0 0 1920 1200" "$(e2e_window_geometry)" "full screen covers 1920x1200"
png=$(to_story_select story_bars 840 $((60 + 427)))
e2e_expect_eq "0 0 0" "$(e2e_pixel "$png" 960 30)" "black bar above"
e2e_expect_eq "0 0 0" "$(e2e_pixel "$png" 960 1170)" "black bar below"

# --- --scale 2: each picture pixel a 2x2 block ------------------------------------------------
on_screen 2560x1440 || exit 1
play --scale 2 || exit 1
e2e_expect_eq "0 0 2560 1440" "$(e2e_window_geometry)" "--scale 2 window"
two=$(to_story_select story_2x $((2 * ROW[0])) $((2 * ROW[1])))
crop "$two" "960x760+1360+432" "$E2E_TMP/panel_2x.png"
convert "$E2E_TMP/panel_2x.png" -sample 50% "$E2E_TMP/panel_2x_half.png"
convert "$E2E_TMP/panel_2x_half.png" -sample 200% "$E2E_TMP/panel_2x_blocks.png"
if same_image "$E2E_TMP/panel_2x.png" "$E2E_TMP/panel_2x_blocks.png"; then
  e2e_log "ok: the 2x panel is made of 2x2 blocks"
else
  e2e_fail "the 2x panel is not made of 2x2 blocks"
fi
if same_image "$E2E_TMP/panel_2x_half.png" "$E2E_TMP/panel_1x.png"; then
  e2e_log "ok: the 2x panel is the 1x panel doubled"
else
  e2e_fail "the 2x panel is not the 1x panel doubled ($(compare -metric AE \
    "$E2E_TMP/panel_2x_half.png" "$E2E_TMP/panel_1x.png" null: 2>&1) pixels differ)"
fi
e2e_stop_game
STATUS=0
timeout 10 "$GAME" --scale 3 >"$E2E_TMP/out" 2>"$E2E_TMP/err" || STATUS=$?
e2e_expect_eq 2 "$STATUS" "--scale 3 on 2560x1440"
e2e_expect_eq "vellicor: --scale 3 needs a 3840 x 2160 window; this display holds 2560 x 1440, at most --scale 2" \
  "$(cat "$E2E_TMP/err")" "--scale 3 message"

# --- a small screen: the whole window on it ----------------------------------------------------
on_screen 1024x600 || exit 1
play || exit 1
e2e_expect_eq "0 12 1024 576" "$(e2e_window_geometry)" "window on a 1024x600 screen"
# 560 x 0.8 = 448; 12 + 285 x 0.8 = 240
to_story_select story_0_8x 448 240 >/dev/null
e2e_close_window
e2e_expect_exit 0 2

e2e_done
