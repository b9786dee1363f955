#!/usr/bin/env bash
# Records tests/replays/*.vrep again with the autoplayer (tests/replays/record_replays.cpp) and
# verifies the new files. Only for a deliberate change of the rules that changes a run: say why
# in the commit (docs/replay-format.md, "Stored replays and re-recording them").
# Builds Release targets in BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target record-test-replays vellicor -j "$(nproc)"
for replay in tests/replays/*.vrep; do
  printf '%s: ' "$replay"
  "$build/vellicor" --verify "$replay"
done
git status --short tests/replays
