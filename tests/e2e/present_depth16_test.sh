#!/usr/bin/env bash
# A 16-bit display: the window's framebuffer is not the canvas's 32-bit layout, so every frame is
# converted on the way. Story select must still show its colours (to 16-bit precision), and
# the game must still close cleanly.
# Usage: present_depth16_test.sh VELLICOR_EXECUTABLE (WM_CLOSE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

BUTTON=(560 285) BUTTON_RGB="58 102 150"

E2E_XVFB_DEPTH=16
e2e_init || exit 1
e2e_start_xvfb || exit 1
e2e_start_game "$1"
e2e_find_window || { e2e_done; exit 1; }
e2e_expect_eq "1280 720" "$(e2e_window_size)" "window size"
e2e_settle 0.5
e2e_key a
png=""
for _ in $(seq 50); do
  png=$(e2e_screenshot story_select_16bit)
  e2e_pixel_near "$png" "${BUTTON[@]}" "$BUTTON_RGB" 8 && break
  sleep 0.1
done
if e2e_pixel_near "$png" "${BUTTON[@]}" "$BUTTON_RGB" 8; then
  e2e_log "ok: story button at 16 bits: $(e2e_pixel "$png" "${BUTTON[@]}")"
else
  e2e_fail "story button at 16 bits: expected about $BUTTON_RGB, got $(e2e_pixel "$png" "${BUTTON[@]}")"
fi
e2e_close_window
e2e_expect_exit 0 1
e2e_done
