#!/usr/bin/env bash
# The real game in a real window: found by its caption at 1280 x 720, through title, story select
# and a session and back, then closed by the window manager's protocol with exit status 0 in 1 s.
# Usage: scene_flow_test.sh VELLICOR_EXECUTABLE (WM_CLOSE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

# Scene marks: the selected story's button on story select, the ship's health bar in a session.
BUTTON=(560 285) BUTTON_RGB="58 102 150"
HP_BAR=(190 53) HP_BAR_RGB="120 220 255"

e2e_init || exit 1
e2e_start_xvfb || exit 1
e2e_start_game "$1"
e2e_find_window || { e2e_done; exit 1; }
e2e_expect_eq "1280 720" "$(e2e_window_size)" "window size"
e2e_settle 0.5

title=$(e2e_screenshot title)
e2e_expect_ne "$BUTTON_RGB" "$(e2e_pixel "$title" "${BUTTON[@]}")" "no story button on the title"

e2e_key a
story=$(e2e_wait_pixel story_select "${BUTTON[@]}" "$BUTTON_RGB") ||
  e2e_fail "a key on the title did not show story select"
e2e_expect_alive "after a key on the title"
e2e_differ "$title" "$story" || e2e_fail "story select looks like the title"

e2e_key Return
session=$(e2e_wait_pixel session "${HP_BAR[@]}" "$HP_BAR_RGB") ||
  e2e_fail "Return on story select did not start a session"
e2e_expect_alive "after Return on story select"
e2e_expect_ne "$BUTTON_RGB" "$(e2e_pixel "$session" "${BUTTON[@]}")" "story select gone"

e2e_key Escape
back=$(e2e_wait_pixel story_select_again "${BUTTON[@]}" "$BUTTON_RGB") ||
  e2e_fail "Escape in the session did not return to story select"
e2e_expect_alive "after Escape in the session"
e2e_expect_ne "$HP_BAR_RGB" "$(e2e_pixel "$back" "${HP_BAR[@]}")" "session gone"

e2e_close_window
e2e_expect_exit 0 1
e2e_done
