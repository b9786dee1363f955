#!/usr/bin/env bash
# Renders docs/focus-marker.png, docs/results-panel.png and docs/story-select-level.png headless
# (build/level-shots, no window) and converts them with ImageMagick.
# Usage: scripts/level-screenshots.sh   (BUILD_DIR, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" --target level-shots -j 8 >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/level-shots" "$tmp"
for shot in focus-marker results-panel story-select-level; do
  convert "$tmp/$shot.ppm" "docs/$shot.png"
done
echo "docs/focus-marker.png docs/results-panel.png docs/story-select-level.png"
