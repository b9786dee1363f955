#!/usr/bin/env bash
# compare-with-native.sh NATIVE_BUILD WEB_BUILD replays REPLAY...
# compare-with-native.sh NATIVE_BUILD WEB_BUILD frames
# Runs the same program natively and in WebAssembly (under node) and fails on any difference:
#   replays  every replay re-simulated: the state-hash trail of replay_trail and the game's
#            --verify line
#   frames   the title, story select and a piloted run drawn: frame_trail's canvas hashes
#   recorded the stored replays' scenarios recorded again in WebAssembly: the same bytes as the
#            stored files (recorded natively), and each verifies natively
# compare-with-native.sh NATIVE_BUILD WEB_BUILD recorded STORED_REPLAY_DIR
set -euo pipefail
native=$1
web=$2
mode=$3
shift 3
node_run=(node --no-experimental-fetch)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case "$mode" in
  replays)
    [[ $# -gt 0 ]] || { echo "no replays given" >&2; exit 2; }
    "$native/tests/web/replay_trail" "$@" >"$work/native.trail"
    "${node_run[@]}" "$web/tests/web/replay_trail.js" "$@" >"$work/web.trail"
    for replay in "$@"; do
      "$native/vellicor" --verify "$replay" >>"$work/native.verify"
      "${node_run[@]}" "$web/vellicor-node.js" --verify "$replay" >>"$work/web.verify"
    done
    kinds=(trail verify)
    ;;
  frames)
    "$native/tests/web/frame_trail" >"$work/native.frames"
    "${node_run[@]}" "$web/tests/web/frame_trail.js" >"$work/web.frames"
    kinds=(frames)
    ;;
  recorded)
    stored=$1
    mkdir "$work/recorded"
    "${node_run[@]}" "$web/tests/web/record_replays_node.js" "$work/recorded"
    for replay in "$work"/recorded/*.vrep; do
      name=$(basename "$replay")
      cmp "$replay" "$stored/$name" && echo "$name: the same bytes as the stored one" \
        >>"$work/native.recorded"
      "$native/vellicor" --verify "$replay" >>"$work/native.recorded"
    done
    # What a native recording of the same runs gives: the stored files, each verified.
    for replay in "$stored"/*.vrep; do
      echo "$(basename "$replay"): the same bytes as the stored one" >>"$work/web.recorded"
      "$native/vellicor" --verify "$replay" >>"$work/web.recorded"
    done
    kinds=(recorded)
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

status=0
for kind in "${kinds[@]}"; do
  # An empty output on both sides would compare equal and show nothing.
  [[ -s "$work/native.$kind" ]] || { echo "FAILED: no $kind from the native build" >&2; status=1; }
  if ! diff -u "$work/native.$kind" "$work/web.$kind"; then
    echo "FAILED: the WebAssembly build's $kind differ from the native build's" >&2
    status=1
  fi
done
if [[ $status -eq 0 ]]; then
  for kind in "${kinds[@]}"; do
    echo "same $kind natively and in WebAssembly: $(wc -l <"$work/native.$kind") lines"
  done
  [[ "$mode" == replays ]] && cat "$work/native.verify"
  [[ "$mode" == recorded ]] && cat "$work/native.recorded"
fi
exit $status
