#!/usr/bin/env bash
# Renders docs/records.png, docs/watch.png, docs/demo.png and docs/story-select.png headless (no
# display, no sound card): the application driven by scripted keys over the stored replays.
# Builds Release targets in BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target render_screens -j 8 >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$(find "$build" -name render_screens -type f -perm -u+x | head -n 1)" tests/replays "$tmp"
for name in story-select records watch demo; do
  convert "$tmp/$name.ppm" "docs/$name.png"
done
