#!/usr/bin/env bash
# The game installed with cmake --install into a prefix that the player cannot write, played by
# an ordinary user (nobody when the tests run as root, as CI does): the run to game over leaves
# its profile in ~/.local/share/vellicor, made mode 0700 on that first save, in the exact saved
# form; nothing is written into the prefix. The installed files are all there.
# Usage: installed_test.sh BUILD_DIR (WM_CLOSE in the environment).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

GAME_OVER_WITHIN=45  # seconds; holding Up ends the run in about 21 s of play

build=$1
e2e_init || exit 1
# The ordinary user must reach the prefix and its home inside the test's folder.
chmod 755 "$E2E_TMP"
prefix="$E2E_TMP/prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1; then
  e2e_fail "cmake --install failed: $(tail -n 5 "$E2E_TMP/install.log")"
  e2e_done
  exit 1
fi
for file in games/vellicor share/applications/org.vellicor.Vellicor.desktop \
  share/icons/hicolor/scalable/apps/vellicor.svg share/metainfo/org.vellicor.Vellicor.metainfo.xml \
  share/man/man6/vellicor.6.gz; do
  [[ -e "$prefix/$file" ]] || e2e_fail "not installed: $file"
done
# The build tree's marker stays there: an installed copy keeps nothing beside its executable.
[[ -e "$prefix/games/vellicor.portable" ]] && e2e_fail "the build tree's vellicor.portable was installed"
grep -qx "Exec=$prefix/games/vellicor" "$prefix/share/applications/org.vellicor.Vellicor.desktop" ||
  e2e_fail "the .desktop entry does not run the installed game"

if [[ $(id -u) -eq 0 ]]; then
  player=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  player_uid=65534
else
  player=()
  player_uid=$(id -u)
fi
home="$E2E_TMP/home"
mkdir -p "$home"
[[ $(id -u) -eq 0 ]] && chown "$player_uid" "$home"
chmod -R a-w "$prefix"
find "$prefix" -printf '%P %m %s %T@\n' | sort >"$E2E_TMP/prefix.before"
if "${player[@]}" test -w "$prefix/games"; then
  e2e_fail "the player can write $prefix/games: nothing would be tested"
fi

# As that user, from its home, with no XDG_DATA_HOME: the default data folder.
e2e_start_xvfb || exit 1
(cd "$home" && exec env -u XDG_DATA_HOME HOME="$home" SDL_AUDIODRIVER=dummy \
  "${player[@]}" "$prefix/games/vellicor") >"$E2E_TMP/game.log" 2>&1 &
E2E_GAME_PID=$!
e2e_log "installed game started (pid $E2E_GAME_PID) as uid $player_uid"
e2e_find_window || { e2e_done; exit 1; }
xdotool windowfocus --sync "$E2E_WID" || e2e_fail "could not focus the window"
e2e_settle 0.5

data="$home/.local/share/vellicor"
[[ -e "$home/.local" ]] && e2e_fail "the data folder was made before anything was saved"
# The very first start opens on the help page; a key leaves it for the title, and the settings
# file beside the profile remembers that it was seen.
xdotool key h && sleep 0.3 || e2e_fail "xdotool could not leave the help page"
e2e_eventually grep -q '"help_seen": true' "$data/settings.json" 2>/dev/null ||
  e2e_fail "leaving the first start's help left no settings.json saying so"
xdotool key a && sleep 0.3 && xdotool key Return || e2e_fail "xdotool could not start the story"
# Stand in fire until the run ends: its end writes the profile.
xdotool keydown Up || e2e_fail "xdotool could not hold Up"
start=$SECONDS
while [[ ! -e "$data/profile.json" ]] && ((SECONDS - start < GAME_OVER_WITHIN)); do sleep 0.5; done
xdotool keyup Up
e2e_settle 0.5
e2e_expect_alive "after the run"

if [[ -e "$data/profile.json" ]]; then
  score=$(e2e_json_int "$data/profile.json" story_best)
  e2e_log "story_best after the run: '$score'"
  [[ -n "$score" ]] && ((score > 0)) || e2e_fail "story_best is not a positive integer: '$score'"
  if cmp -s <(e2e_expected_profile "${score:-0}") "$data/profile.json"; then
    e2e_log "ok: ~/.local/share/vellicor/profile.json is the saved form"
  else
    e2e_fail "profile.json differs from the saved form: $(diff <(e2e_expected_profile "${score:-0}") "$data/profile.json" | head -n 6)"
  fi
  e2e_expect_eq "700 $player_uid" "$(stat -c '%a %u' "$data")" "data folder mode and owner"
  e2e_expect_eq "$player_uid" "$(stat -c '%u' "$data/profile.json")" "profile owner"
else
  e2e_fail "no profile in $data within $GAME_OVER_WITHIN s; home holds: $(cd "$home" && find . | head)"
fi

e2e_close_window
e2e_expect_exit 0 2
find "$prefix" -printf '%P %m %s %T@\n' | sort >"$E2E_TMP/prefix.after"
if cmp -s "$E2E_TMP/prefix.before" "$E2E_TMP/prefix.after"; then
  e2e_log "ok: nothing in the prefix changed"
else
  e2e_fail "the prefix changed: $(diff "$E2E_TMP/prefix.before" "$E2E_TMP/prefix.after" | head -n 6)"
fi
# Anything else the game keeps (replays) is in the data folder too.
stray=$(cd "$home" && find . -mindepth 1 -not -path './.local*' -not -path './.cache*')
[[ -z "$stray" ]] || e2e_fail "the game wrote outside its data folder: $stray"
chmod -R u+w "$prefix"  # so the clean-up can remove it
e2e_done
