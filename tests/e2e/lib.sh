# Shared shell library for the end-to-end tests: the real vellicor executable in a real window
# under its own Xvfb, driven with xdotool, looked at through screenshots, closed through the
# window-manager protocol. Source it from a bash test script:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init                        # temp dir, clean-up trap; call first
#   e2e_start_xvfb                  # private X server; exports DISPLAY
#   e2e_start_wm                    # openbox on it, for tests of the window's frame
#   e2e_start_game "$VELLICOR"      # own copy of the executable in $E2E_GAME_DIR (profile.json
#                                   # and settings.json land there; the help seen already unless
#                                   # E2E_FIRST_START=1); extra VAR=value arguments go to its environment,
#                                   # arguments after "--" to its command line
#   e2e_find_window                 # sets E2E_WID from the caption "VELLICOR TRIAL"
#   e2e_expect_eq "1280 720" "$(e2e_window_size)" "window size"
#   e2e_key Return                  # X keysym names, one press and release each, in order
#   e2e_settle                      # let the game take the keys and draw a few frames
#   png=$(e2e_screenshot story)     # whole screen (the window sits at 0,0) as $E2E_ARTIFACTS/story.png
#   e2e_expect_eq "12 20 34" "$(e2e_pixel "$png" 640 360)" "backdrop colour"
#   png=$(e2e_wait_pixel session 190 53 "120 220 255") || e2e_fail "no health bar"
#   n=$(e2e_count_colour "$png" 100x100+590+560 316775)   # pixels of one colour in a crop
#   e2e_probe_text "$png" "yu gothic ui" 56 1 c 640 200 "236 244 255" "PAUSED"  # needs TEXT_PROBE
#   e2e_eventually grep -q '"help_seen": true' settings.json   # a file the writer has yet to write
#   e2e_expect_alive
#   e2e_close_window                # WM_DELETE_WINDOW, as a window manager's close button
#   e2e_expect_exit 0 1             # exits with status 0 within 1 second
#   e2e_expected_profile 750 >want  # the default profile as saved, both bests 750
#   e2e_json_int profile.json story_best
#   e2e_done                        # prints the verdict; exit status 0 only if nothing failed
#
# Inputs (environment): WM_CLOSE, the path of the wm_close helper (CMake passes it);
# E2E_ARTIFACTS, where screenshots are kept (default: inside the temp dir, removed at exit);
# E2E_DISPLAYS, the X display numbers the private servers may take, as FIRST-LAST (default
# 100-899: keep suites that share a machine in ranges of their own).
# Failures are counted, not fatal: a test goes on after one and e2e_done reports them all, so
# test scripts use `set -uo pipefail` (no -e) and end with `e2e_done`.
# Tools: Xvfb, xdotool, ImageMagick (import, convert), the wm_close helper; xwininfo, xprop and
# openbox for the tests under a window manager.

E2E_FAILURES=0
E2E_TMP=""
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_GAME_PID=""
E2E_GAME_DIR=""
E2E_WID=""
E2E_EXIT_STATUS=""
E2E_CAPTION="VELLICOR TRIAL"

e2e_log() { printf 'e2e: %s\n' "$*" >&2; }

e2e_fail() {
  E2E_FAILURES=$((E2E_FAILURES + 1))
  printf 'e2e: FAIL: %s\n' "$*" >&2
}

# e2e_expect_eq EXPECTED ACTUAL WHAT
e2e_expect_eq() {
  if [[ "$1" == "$2" ]]; then
    e2e_log "ok: $3 = $2"
  else
    e2e_fail "$3: expected '$1', got '$2'"
  fi
}

# e2e_expect_ne UNEXPECTED ACTUAL WHAT
e2e_expect_ne() {
  if [[ "$1" != "$2" ]]; then
    e2e_log "ok: $3 ($2)"
  else
    e2e_fail "$3: got '$2'"
  fi
}

e2e_cleanup() {
  # Only the processes this library started, by their ids.
  if [[ -n "$E2E_GAME_PID" ]] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
    kill "$E2E_GAME_PID" 2>/dev/null
    wait "$E2E_GAME_PID" 2>/dev/null
  fi
  if [[ -n "$E2E_WM_PID" ]] && kill -0 "$E2E_WM_PID" 2>/dev/null; then
    kill "$E2E_WM_PID" 2>/dev/null
    wait "$E2E_WM_PID" 2>/dev/null
  fi
  if [[ -n "$E2E_XVFB_PID" ]] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  [[ -n "$E2E_TMP" ]] && rm -rf "$E2E_TMP"
  return 0
}

e2e_init() {
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vellicor-e2e.XXXXXX")
  E2E_ARTIFACTS=${E2E_ARTIFACTS:-$E2E_TMP/artifacts}
  mkdir -p "$E2E_ARTIFACTS"
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM
  local tool
  for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { e2e_fail "missing tool: $tool"; return 1; }
  done
}

# Starts a private Xvfb on a free display of the range E2E_DISPLAYS (the first number tried
# from the shell's PID and a random draw, so tests running in parallel seldom collide; a lost
# race moves on to the next number) and waits for its socket. Exports DISPLAY. Screen size
# E2E_XVFB_SIZE, default 1280x720; colour depth E2E_XVFB_DEPTH, default 24 (16 gives the game a
# 16-bit window framebuffer). Xvfb runs no window manager (e2e_start_wm adds one).
e2e_start_xvfb() {
  local first=100 last=899
  if [[ -n "${E2E_DISPLAYS:-}" ]]; then
    if [[ "$E2E_DISPLAYS" =~ ^([0-9]+)-([0-9]+)$ ]] && ((BASH_REMATCH[1] <= BASH_REMATCH[2])); then
      first=$((10#${BASH_REMATCH[1]}))
      last=$((10#${BASH_REMATCH[2]}))
    else
      e2e_fail "E2E_DISPLAYS must be FIRST-LAST, X display numbers (got '$E2E_DISPLAYS')"
      return 1
    fi
  fi
  local span=$((last - first + 1))
  local n=$((first + ($$ + RANDOM) % span)) tries
  for ((tries = 0; tries < span && tries < 200; tries++)); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
      Xvfb ":$n" -screen 0 "${E2E_XVFB_SIZE:-1280x720}x${E2E_XVFB_DEPTH:-24}" -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
      E2E_XVFB_PID=$!
      local waited
      for ((waited = 0; waited < 100; waited++)); do
        if [[ -S /tmp/.X11-unix/X$n ]]; then
          export DISPLAY=":$n"
          e2e_log "Xvfb on $DISPLAY (pid $E2E_XVFB_PID)"
          return 0
        fi
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || break  # lost a race for this number
        sleep 0.1
      done
      kill "$E2E_XVFB_PID" 2>/dev/null
      wait "$E2E_XVFB_PID" 2>/dev/null
      E2E_XVFB_PID=""
    fi
    n=$((first + (n - first + 1) % span))
  done
  e2e_fail "could not start Xvfb on a free display of $first-$last"
  return 1
}

# Starts openbox on the private display and waits until it manages windows (it names its check
# window on the root window). Its configuration is openbox's own default, whatever the user's.
e2e_start_wm() {
  command -v openbox >/dev/null || { e2e_fail "missing tool: openbox"; return 1; }
  mkdir -p "$E2E_TMP/xdg"
  XDG_CONFIG_HOME="$E2E_TMP/xdg" openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_WM_PID=$!
  local waited
  for ((waited = 0; waited < 100; waited++)); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      e2e_log "openbox on $DISPLAY (pid $E2E_WM_PID)"
      return 0
    fi
    kill -0 "$E2E_WM_PID" 2>/dev/null || break
    sleep 0.05
  done
  e2e_fail "openbox did not start: $(tail -n 3 "$E2E_TMP/openbox.log")"
  return 1
}

# Stops the Xvfb this library started (to start another, of another size), and its window
# manager.
e2e_stop_xvfb() {
  if [[ -n "$E2E_WM_PID" ]]; then
    kill "$E2E_WM_PID" 2>/dev/null
    wait "$E2E_WM_PID" 2>/dev/null
  fi
  E2E_WM_PID=""
  if [[ -n "$E2E_XVFB_PID" ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  E2E_XVFB_PID=""
}

# Stops the game this library started, if it still runs.
e2e_stop_game() {
  if [[ -n "$E2E_GAME_PID" ]] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
    kill "$E2E_GAME_PID" 2>/dev/null
    wait "$E2E_GAME_PID" 2>/dev/null
  fi
  E2E_GAME_PID=""
}

# e2e_start_game EXECUTABLE [VAR=value ...] [-- ARGUMENT ...]: runs a copy of EXECUTABLE (marked by a
# vellicor.portable) placed in a fresh directory ($E2E_GAME_DIR) so that its profile.json is
# written there and nowhere else. It starts in that directory, or in E2E_GAME_CWD when that is set. Audio goes to SDL's
# dummy driver unless SDL_AUDIODRIVER is given. What follows "--" goes to the program's command
# line. Output: $E2E_TMP/game.log (standard output and error).
e2e_start_game() {
  local exe=$1
  shift
  local env_args=() prog_args=()
  while (($# > 0)); do
    if [[ "$1" == "--" ]]; then
      shift
      prog_args=("$@")
      break
    fi
    env_args+=("$1")
    shift
  done
  E2E_GAME_DIR="$E2E_TMP/game"
  mkdir -p "$E2E_GAME_DIR"
  cp "$exe" "$E2E_GAME_DIR/vellicor"
  # Marked like the build tree's copy, so that it keeps its data beside it (whichever binary).
  : >"$E2E_GAME_DIR/vellicor.portable"
  # The game shows its help page once, on the very first start; the tests start past it, as a
  # returning player does, unless E2E_FIRST_START=1 asks for the very first start itself.
  if [[ "${E2E_FIRST_START:-0}" != 1 && ! -e "$E2E_GAME_DIR/settings.json" ]]; then
    printf '{\n  "window_scale": 1,\n  "fullscreen": false,\n  "help_seen": true\n}' >"$E2E_GAME_DIR/settings.json"
  fi
  (cd "${E2E_GAME_CWD:-$E2E_GAME_DIR}" && exec env SDL_AUDIODRIVER=dummy "${env_args[@]}" "$E2E_GAME_DIR/vellicor" "${prog_args[@]}") \
    >"$E2E_TMP/game.log" 2>&1 &
  E2E_GAME_PID=$!
  e2e_log "game started (pid $E2E_GAME_PID) in $E2E_GAME_DIR"
}

# e2e_find_window [TIMEOUT_S]: waits for the window with the caption "VELLICOR TRIAL" and sets
# E2E_WID. Default timeout 10 s.
e2e_find_window() {
  local timeout=${1:-10} i wid
  for ((i = 0; i < timeout * 10; i++)); do
    wid=$(xdotool search --name "^${E2E_CAPTION}\$" 2>/dev/null | head -n 1)
    if [[ -n "$wid" ]]; then
      E2E_WID=$wid
      e2e_log "window $E2E_WID"
      return 0
    fi
    kill -0 "$E2E_GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  e2e_fail "no window captioned '$E2E_CAPTION'"
  return 1
}

# Prints "WIDTH HEIGHT" of E2E_WID.
e2e_window_size() {
  local WIDTH="" HEIGHT=""
  eval "$(xdotool getwindowgeometry --shell "$E2E_WID" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
  echo "$WIDTH $HEIGHT"
}

# Prints "X Y WIDTH HEIGHT" of E2E_WID (its place on the screen; Xvfb has no decorations, and
# under a window manager xdotool counts the frame's offset twice: see e2e_client_geometry).
e2e_window_geometry() {
  local X="" Y="" WIDTH="" HEIGHT=""
  eval "$(xdotool getwindowgeometry --shell "$E2E_WID" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Prints "X Y WIDTH HEIGHT" of E2E_WID's client area on the screen, framed or not.
e2e_client_geometry() {
  xwininfo -id "$E2E_WID" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# Prints "LEFT RIGHT TOP BOTTOM", the window manager's frame around E2E_WID; nothing when it has
# not said (no window manager, or not framed yet).
e2e_frame_extents() {
  xprop -id "$E2E_WID" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p'
}

# e2e_wait_client_geometry "X Y W H" [TIMEOUT_S]: until the client area is there (default 3 s);
# prints the last geometry seen; false on timeout.
e2e_wait_client_geometry() {
  local want=$1 timeout=${2:-3} got start now
  start=$(date +%s%N)
  while :; do
    got=$(e2e_client_geometry)
    if [[ "$got" == "$want" ]]; then
      echo "$got"
      return 0
    fi
    now=$(date +%s%N)
    if ((now - start > timeout * 1000000000)); then
      echo "$got"
      return 1
    fi
    sleep 0.05
  done
}

# e2e_key KEYSYM...: presses and releases each key in turn, sent to the game's window.
# A key that ends the game (Q on story select) may close the window between its press and its
# release, on a loaded machine: the release then finds no window (BadWindow). That is the key
# having worked, and only allowed for the last key of the call; the exit is checked after it.
e2e_key() {
  local key err="$E2E_TMP/xdotool.err"
  local n=$#
  for key in "$@"; do
    n=$((n - 1))
    if ! xdotool key --window "$E2E_WID" "$key" 2>"$err"; then
      if ((n == 0)) && grep -q BadWindow "$err"; then
        e2e_log "the window closed while $key was held (the key ended the game)"
      else
        cat "$err" >&2
        e2e_fail "xdotool could not send $key"
      fi
    fi
    sleep 0.05  # a few frames apart, so each is its own key-down in its own frame
  done
}

# e2e_settle [SECONDS]: time for the game to fetch the events and present new frames.
# A check that follows it and can only come true later (a screen drawn, a file written by the
# game's writer thread) waits for it instead: e2e_probe_text retakes its screenshot, and
# e2e_eventually repeats a command, for up to E2E_WAIT seconds, since a machine busy with other
# tests may take that long to draw the next scene.
e2e_settle() { sleep "${1:-0.4}"; }

# e2e_screenshot NAME: the whole screen as $E2E_ARTIFACTS/NAME.png; prints the path.
e2e_screenshot() {
  local png="$E2E_ARTIFACTS/$1.png"
  import -window root "$png" 2>/dev/null || e2e_fail "screenshot $1 failed"
  echo "$png"
}

# e2e_pixel PNG X Y: prints the pixel's colour as "R G B", each 0..255.
e2e_pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info: 2>/dev/null
}

# e2e_wait_pixel NAME X Y "R G B" [TIMEOUT_S]: takes screenshots as NAME.png until the pixel has
# that colour (default timeout 5 s; a loaded machine may take a while to draw the next scene).
# Prints the last screenshot's path; false on timeout.
e2e_wait_pixel() {
  local name=$1 x=$2 y=$3 want=$4 timeout=${5:-5} png start now
  start=$(date +%s%N)
  while :; do
    png=$(e2e_screenshot "$name")
    if [[ "$(e2e_pixel "$png" "$x" "$y")" == "$want" ]]; then
      echo "$png"
      return 0
    fi
    now=$(date +%s%N)
    if ((now - start > timeout * 1000000000)); then
      echo "$png"
      return 1
    fi
    sleep 0.1
  done
}

# e2e_pixel_near PNG X Y "R G B" TOLERANCE: true when each channel is within TOLERANCE.
e2e_pixel_near() {
  local got want i
  read -r -a got <<<"$(e2e_pixel "$1" "$2" "$3")"
  read -r -a want <<<"$4"
  ((${#got[@]} == 3)) || return 1
  for i in 0 1 2; do
    local d=$((got[i] - want[i]))
    ((d < 0)) && d=$((-d))
    ((d <= $5)) || return 1
  done
}

# e2e_pixel_raw PNG X Y: ImageMagick's own notation of the pixel ("srgb(12,20,34)", "black").
e2e_pixel_raw() { convert "$1" -format "%[pixel:p{$2,$3}]" info: 2>/dev/null; }

# e2e_differ PNG_A PNG_B: true when the two images differ in at least one pixel.
e2e_differ() {
  [[ "$(convert "$1" "$2" -compose difference -composite -format '%[fx:maxima.r+maxima.g+maxima.b>0]' info: 2>/dev/null)" == 1 ]]
}

# e2e_count_colour PNG WxH+X+Y HEX: pixels of exactly that colour in the crop.
e2e_count_colour() {
  convert "$1" -crop "$2" +repage txt:- 2>/dev/null | grep -ci "#$3 " || true
}

# e2e_probe_text PNG FAMILY SIZE BOLD ANCHOR X Y "R G B" TEXT: the text is drawn there, in the
# game's own font (the text_probe helper named by TEXT_PROBE). A screenshot of ours (under
# E2E_ARTIFACTS) that does not show it yet is taken again, for up to E2E_WAIT seconds: the game
# may not have drawn the scene the keys asked for when the first one was taken.
e2e_probe_text() {
  local png=$1 ppm="${1%.png}.ppm" out start now tries=1
  start=$(date +%s%N)
  while :; do
    convert "$png" "ppm:$ppm" || { e2e_fail "cannot convert $png"; return; }
    # shellcheck disable=SC2086
    if out=$("$TEXT_PROBE" "$ppm" "$2" "$3" "$4" "$5" "$6" "$7" $8 "$9" 2>&1); then
      e2e_log "ok: \"$9\" shown ($out$( ((tries > 1)) && echo ", screenshot $tries"))"
      return 0
    fi
    now=$(date +%s%N)
    if [[ "$png" != "$E2E_ARTIFACTS"/* ]] || ((now - start > ${E2E_WAIT:-5} * 1000000000)); then
      e2e_fail "\"$9\" not shown at $6,$7 ($out)"
      return 1
    fi
    sleep 0.2
    import -window root "$png" 2>/dev/null || { e2e_fail "screenshot $png failed"; return 1; }
    tries=$((tries + 1))
  done
}

# e2e_eventually COMMAND...: true once COMMAND succeeds, trying every 0.1 s for up to E2E_WAIT
# seconds (a file the game's writer thread has yet to write, say).
e2e_eventually() {
  local start now
  start=$(date +%s%N)
  until "$@"; do
    now=$(date +%s%N)
    ((now - start > ${E2E_WAIT:-5} * 1000000000)) && return 1
    sleep 0.1
  done
}

e2e_expect_alive() {
  if kill -0 "$E2E_GAME_PID" 2>/dev/null; then
    e2e_log "ok: game running${1:+ ($1)}"
  else
    e2e_fail "game is not running${1:+ ($1)}; log: $(tail -n 5 "$E2E_TMP/game.log")"
  fi
}

# Sends WM_DELETE_WINDOW to the game's window, as a window manager's close button does.
e2e_close_window() {
  [[ -x "${WM_CLOSE:-}" ]] || { e2e_fail "WM_CLOSE does not name the wm_close helper"; return 1; }
  "$WM_CLOSE" "$E2E_WID" || e2e_fail "wm_close failed"
}

# e2e_wait_exit TIMEOUT_S: waits for the game to end; sets E2E_EXIT_STATUS; false on timeout.
e2e_wait_exit() {
  local timeout=$1 start now
  start=$(date +%s%N)
  while kill -0 "$E2E_GAME_PID" 2>/dev/null; do
    now=$(date +%s%N)
    if ((now - start > timeout * 1000000000)); then
      return 1
    fi
    sleep 0.02
  done
  E2E_EXIT_STATUS=0
  wait "$E2E_GAME_PID" || E2E_EXIT_STATUS=$?
  E2E_GAME_PID=""
  return 0
}

# e2e_expect_exit STATUS TIMEOUT_S
e2e_expect_exit() {
  if e2e_wait_exit "$2"; then
    e2e_expect_eq "$1" "$E2E_EXIT_STATUS" "exit status"
  else
    e2e_fail "game still running ${2} s after the close request"
  fi
}

# e2e_expected_profile SCORE: the default profile as the game saves it, both bests at SCORE:
# two-space indent, the four keys in order, default controls, no line break after the last brace.
e2e_expected_profile() {
  local s=$1
  printf '{\n  "high_score": %s,\n  "story_best": %s,\n  "volume": 0.8,\n  "controls": {\n' "$s" "$s"
  printf '    "up": [\n      "w",\n      "up"\n    ],\n'
  printf '    "down": [\n      "s",\n      "down"\n    ],\n'
  printf '    "left": [\n      "a",\n      "left"\n    ],\n'
  printf '    "right": [\n      "d",\n      "right"\n    ],\n'
  printf '    "shoot": [\n      "j"\n    ],\n'
  printf '    "parry": [\n      "k"\n    ],\n'
  printf '    "dash": [\n      "left shift",\n      "right shift"\n    ],\n'
  printf '    "focus": [\n      "l"\n    ]\n  }\n}'
}

e2e_json_int() {  # e2e_json_int FILE KEY: the key's value if it is an integer, else nothing
  python3 -c 'import json,sys; v=json.load(open(sys.argv[1])).get(sys.argv[2]); print(v if type(v) is int else "")' "$1" "$2" 2>/dev/null
}

e2e_done() {
  if ((E2E_FAILURES > 0)); then
    e2e_log "$E2E_FAILURES failure(s); screenshots in $E2E_ARTIFACTS"
    return 1
  fi
  e2e_log "passed"
  return 0
}
