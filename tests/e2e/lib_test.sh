#!/usr/bin/env bash
# The e2e library itself: E2E_DISPLAYS chooses the X display numbers its servers take (a range
# of one number gives exactly that display), and a malformed range is refused before any server
# starts; e2e_eventually waits for a command to come true and gives up after E2E_WAIT seconds.
# Usage: lib_test.sh (its argument, the game, is not used).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init || exit 1

# A free number above the default range, so that no suite running beside this one wants it.
n=""
for ((tries = 0; tries < 50; tries++)); do
  try=$((900 + RANDOM % 100))
  if [[ ! -e /tmp/.X11-unix/X$try && ! -e /tmp/.X$try-lock ]]; then
    n=$try
    break
  fi
done
[[ -n "$n" ]] || { e2e_fail "no free display number in 900-999"; e2e_done; exit 1; }

if E2E_DISPLAYS="$n-$n" e2e_start_xvfb; then
  e2e_expect_eq ":$n" "$DISPLAY" "the display E2E_DISPLAYS=$n-$n chose"
  e2e_stop_xvfb
else
  e2e_fail "no Xvfb on the one display of E2E_DISPLAYS=$n-$n"
fi

for bad in "abc" "12" "20-10" "-5-9"; do
  before=$E2E_FAILURES
  if E2E_DISPLAYS="$bad" e2e_start_xvfb 2>/dev/null; then
    E2E_FAILURES=$before
    e2e_fail "E2E_DISPLAYS='$bad' started a server on $DISPLAY"
    e2e_stop_xvfb
  elif [[ -n "$E2E_XVFB_PID" ]]; then
    E2E_FAILURES=$before
    e2e_fail "E2E_DISPLAYS='$bad' left a server running"
  else
    E2E_FAILURES=$before  # the refusal counted itself as a failure: expected here
    e2e_log "ok: E2E_DISPLAYS='$bad' refused"
  fi
done

# e2e_eventually: a file that appears only later (as the game's writer thread writes it) is
# waited for; one that never appears fails after E2E_WAIT seconds, not at once and not never.
(sleep 0.5 && touch "$E2E_TMP/later") &
if e2e_eventually test -e "$E2E_TMP/later"; then
  e2e_log "ok: e2e_eventually waited for a file written later"
else
  e2e_fail "e2e_eventually gave up on a file written 0.5 s later"
fi
start=$(date +%s%N)
if E2E_WAIT=1 e2e_eventually test -e "$E2E_TMP/never"; then
  e2e_fail "e2e_eventually said a missing file exists"
else
  waited=$((($(date +%s%N) - start) / 1000000))
  ((waited >= 1000 && waited < 3000)) && e2e_log "ok: gave up after ${waited} ms" ||
    e2e_fail "e2e_eventually gave up after ${waited} ms with E2E_WAIT=1"
fi

e2e_done
