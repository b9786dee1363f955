#!/usr/bin/env bash
# Input in the real game under Xvfb, keys through XTEST to the focused window: a parry key tapped
# faster than a frame (down and up back to back, as `xdotool key --delay 0` sends them) opens the
# parry window; losing the keyboard focus to a second window freezes a running session under
# "PAUSED", getting it back with P held all the while does not resume it, and a fresh press of
# the pause key does.
# Usage: input_test.sh VELLICOR_EXECUTABLE (WM_CLOSE and TEXT_PROBE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

# Keys through XTEST, down and up with no delay between them.
tap() { xdotool key --delay 0 "$@" || e2e_fail "xdotool could not send $*"; }

# ring_pixels PNG: pixels of the parry ring's outer circle, as the pause veil shows it, around the
# ship at its starting place (640, 610).
ring_pixels() { e2e_count_colour "$1" 100x100+590+560 316775; }

# same_playfield PNG_A PNG_B: the playfield (and everything in it) is the same in both.
same_playfield() {
  local a="${1%.png}_field.png" b="${2%.png}_field.png"
  convert "$1" -crop 520x672+380+24 +repage "$a" && convert "$2" -crop 520x672+380+24 +repage "$b" &&
    ! e2e_differ "$a" "$b"
}

probe_paused() { e2e_probe_text "$1" "yu gothic ui" 56 1 c 640 200 "236 244 255" "PAUSED"; }

e2e_init || exit 1
[[ -x "${TEXT_PROBE:-}" ]] || { e2e_fail "TEXT_PROBE does not name the text_probe helper"; exit 1; }
e2e_start_xvfb || exit 1
e2e_start_game "$1"
e2e_find_window || { e2e_done; exit 1; }
xdotool windowfocus --sync "$E2E_WID" || e2e_fail "cannot focus the game's window"
e2e_settle 0.3

tap a
sleep 0.1
tap Return
e2e_settle 0.4

# --- a tap shorter than a frame opens the parry window ---------------------------------------
# Paused without a parry first: no ring.
tap p
e2e_settle 0.2
png=$(e2e_screenshot no_parry)
e2e_expect_eq 0 "$(ring_pixels "$png")" "ring pixels while paused without a parry"
probe_paused "$png"
tap p
e2e_settle 0.1
for i in 1 2 3; do
  tap k
  sleep 0.05  # a few frames: the window is open for twelve
  tap p       # freeze it, to look at it
  e2e_settle 0.2
  png=$(e2e_screenshot "tap_$i")
  n=$(ring_pixels "$png")
  if ((n > 100)); then
    e2e_log "ok: tap $i opened the parry window ($n ring pixels)"
  else
    e2e_fail "tap $i did not open the parry window ($n ring pixels)"
  fi
  tap p
  sleep 1.0  # the window closes and the parry cools down (47 frames)
done

# --- focus loss freezes the run; P held through a refocus does not resume it, a fresh press does
# The focus goes to a second window, as a player's click or Alt+Tab takes it: xmessage (x11-utils).
command -v xmessage >/dev/null || e2e_fail "missing tool: xmessage"
xmessage -geometry 200x80+0+0 -title elsewhere "elsewhere" >/dev/null 2>&1 &
other_pid=$!
other=$(timeout 10 xdotool search --sync --onlyvisible --name '^elsewhere$' | head -n 1)
[[ -n "$other" ]] || e2e_fail "the second window did not appear"
# P goes down in the game (and pauses it), and stays down while the focus is away and back:
# the X server repeats it, and the refocused game's first repeat comes as a key-down.
xdotool keydown p || e2e_fail "xdotool could not press p"
e2e_settle 0.2
xdotool windowfocus --sync "$other" || e2e_fail "cannot move the focus to the second window"
e2e_settle 0.2
lost_a=$(e2e_screenshot focus_lost_a)
sleep 1.0
lost_b=$(e2e_screenshot focus_lost_b)
if same_playfield "$lost_a" "$lost_b"; then e2e_log "ok: playfield frozen"; else e2e_fail "the playfield moved without the focus"; fi
probe_paused "$lost_b"
xdotool windowfocus --sync "$E2E_WID" || e2e_fail "cannot focus the game's window again"
e2e_settle 0.6  # past the X server's repeat delay: the repeats of P reach the game
back=$(e2e_screenshot focus_back)
if same_playfield "$lost_b" "$back"; then e2e_log "ok: P held through the refocus does not resume"; else e2e_fail "resumed by P held through the refocus"; fi
xdotool keyup p || e2e_fail "xdotool could not release p"
e2e_settle 0.2
released=$(e2e_screenshot p_released)
if same_playfield "$back" "$released"; then e2e_log "ok: nor does its release"; else e2e_fail "resumed by the release of P"; fi
kill "$other_pid" 2>/dev/null
wait "$other_pid" 2>/dev/null
tap p
e2e_settle 0.3
resumed_a=$(e2e_screenshot resumed_a)
sleep 0.3
resumed_b=$(e2e_screenshot resumed_b)
if same_playfield "$released" "$resumed_a" || same_playfield "$resumed_a" "$resumed_b"; then
  e2e_fail "the pause key did not resume the run"
else
  e2e_log "ok: the pause key resumed the run"
fi
e2e_expect_alive

e2e_close_window
e2e_expect_exit 0 2
e2e_done
