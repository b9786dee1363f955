#!/usr/bin/env bash
# Writes docs/menu-*.png: story select with its menu line, the help page, the options, the
# gamepad layout, the keys screen and the pause menu; and docs/practice*.png: the practice screen
# and a practice's results panel. Each is drawn headless by the game's own code into an in-memory
# canvas (tests/support/menu_screenshots.cpp) and converted with ImageMagick.
# Builds Release targets in BUILD_DIR (default build). Usage: scripts/menu-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target menu_screenshots -j 8 >/dev/null
tool=$(find "$build" -name menu_screenshots -type f -perm -u+x | head -n 1)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
SDL_AUDIODRIVER=dummy "$tool" "$tmp"
for ppm in "$tmp"/*.ppm; do
  name=$(basename "$ppm" .ppm)
  case $name in
    practice*) png="docs/$name.png" ;;
    *) png="docs/menu-$name.png" ;;
  esac
  convert "$ppm" "$png"
  echo "wrote $png"
done
