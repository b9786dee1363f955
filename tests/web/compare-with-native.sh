#!/usr/bin/env bash
# compare-with-native.sh NATIVE_BUILD WEB_BUILD REPLAY...
# Re-simulates every replay natively and in WebAssembly (under node) and fails on the first
# difference: the state-hash trail of tests/web/replay_trail and the --verify line of the game.
set -euo pipefail
native=$1
web=$2
shift 2
[[ $# -gt 0 ]] || { echo "no replays given" >&2; exit 2; }
node_run=(node --no-experimental-fetch)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$native/tests/web/replay_trail" "$@" >"$work/native.trail"
"${node_run[@]}" "$web/tests/web/replay_trail.js" "$@" >"$work/web.trail"
for replay in "$@"; do
  "$native/vellicor" --verify "$replay" >>"$work/native.verify"
  "${node_run[@]}" "$web/vellicor-node.js" --verify "$replay" >>"$work/web.verify"
done

status=0
for kind in trail verify; do
  if ! diff -u "$work/native.$kind" "$work/web.$kind"; then
    echo "FAILED: the WebAssembly build's $kind differs from the native build's" >&2
    status=1
  fi
done
lines=$(grep -c ': end after' "$work/native.trail" || true)
hashes=$(wc -l <"$work/native.trail")
if [[ $status -eq 0 ]]; then
  echo "same game natively and in WebAssembly: $lines replays, $hashes state hashes, $# verify lines"
fi
cat "$work/native.verify"
exit $status
