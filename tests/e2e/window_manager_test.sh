#!/usr/bin/env bash
# The window under a real window manager (openbox, which frames it with a title bar and edges):
#   - on displays no larger than the designed window (1280x720, 1024x600) the whole frame is on
#     the screen, as large as fits: the window shrinks by the frame, not only by itself;
#   - quick and slow round trips through full screen (F11) put the window back exactly where
#     it was, also after the player dragged it elsewhere.
# Usage: window_manager_test.sh VELLICOR_EXECUTABLE (WM_CLOSE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

GAME=$(realpath "$1")
e2e_init || exit 1

# framed SIZE: a fresh Xvfb of that size with openbox, the game's window found and framed.
framed() {
  e2e_stop_game
  e2e_stop_xvfb
  E2E_XVFB_SIZE=$1 e2e_start_xvfb || return 1
  e2e_start_wm || return 1
  e2e_start_game "$GAME"
  e2e_find_window || return 1
  local i
  for ((i = 0; i < 50; i++)); do
    [[ -n "$(e2e_frame_extents)" ]] && break
    sleep 0.05
  done
  e2e_settle 0.5
}

# frame_fits W H: the frame around the client area lies inside a W x H screen and touches both
# of its edges on one axis (the largest window that fits).
frame_fits() {
  local screen_w=$1 screen_h=$2 l r t b x y w h
  read -r l r t b <<<"$(e2e_frame_extents)"
  read -r x y w h <<<"$(e2e_client_geometry)"
  if [[ -z "$l" || -z "$w" ]]; then
    e2e_fail "${screen_w}x$screen_h: no frame extents or geometry"
    return
  fi
  local fx=$((x - l)) fy=$((y - t)) fw=$((w + l + r)) fh=$((h + t + b))
  local where="${screen_w}x$screen_h: frame ${fw}x$fh at $fx,$fy"
  if ((fx < 0 || fy < 0 || fx + fw > screen_w || fy + fh > screen_h)); then
    e2e_fail "$where hangs off the screen"
  elif ((fw != screen_w && fh != screen_h)); then
    e2e_fail "$where is smaller than the screen holds"
  else
    e2e_log "ok: $where, on the screen"
  fi
}

# round_trips WHAT GEOMETRY BATCHES: F11 four times in quick succession (each press its own
# frame or not), BATCHES times; the window ends where it was.
round_trips() {
  local i got
  for ((i = 0; i < $3; i++)); do
    xdotool key --window "$E2E_WID" --delay 12 F11 F11 F11 F11
    e2e_settle 0.3
  done
  if got=$(e2e_wait_client_geometry "$2"); then
    e2e_log "ok: $1: back at $got"
  else
    e2e_fail "$1: expected the window at '$2', got '$got'"
  fi
}

# --- 1280x720: the frame fitted; round trips, then a dragged window -------------------------
framed 1280x720 || { e2e_done; exit 1; }
frame_fits 1280 720
start=$(e2e_client_geometry)
round_trips "quick round trips" "$start" 3
xdotool windowmove "$E2E_WID" 30 0
# The manager moves it when it gets to it (a loaded machine may take a while), then it stays.
moved_away() { moved=$(e2e_client_geometry); [[ "$moved" != "$start" ]]; }
e2e_eventually moved_away
e2e_settle 0.2
moved=$(e2e_client_geometry)
e2e_expect_ne "$start" "$moved" "the window dragged"
e2e_key F11
e2e_wait_client_geometry "0 0 1280 720" >/dev/null || e2e_fail "F11 did not cover the screen"
e2e_key F11
got=$(e2e_wait_client_geometry "$moved") || e2e_fail "full screen and back after a drag: expected '$moved', got '$got'"
round_trips "quick round trips after a drag" "$moved" 2
e2e_expect_alive "after the round trips"

# --- 1024x600: the frame fitted ---------------------------------------------------------------
framed 1024x600 || { e2e_done; exit 1; }
frame_fits 1024 600
e2e_close_window
e2e_expect_exit 0 2
e2e_done
