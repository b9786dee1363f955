#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html, vellicor.js and vellicor.wasm for the
# page (serve it with scripts/serve-web.sh), vellicor-node.js (the command line under node:
# --verify) and the replay trail tool the web tests compare with the native build.
#   scripts/build-web.sh [--native-build DIR]
# The game's text is rasterised first by the native font code (a host build in build-web-host/)
# into a glyph table the page links. DIR (default: build, when it holds a native vellicor) is the
# native build the web build's tests compare the replays with.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
native_build=build
while [[ $# -gt 0 ]]; do
  case "$1" in
    --native-build) native_build=$2; shift 2 ;;
    *) echo "build-web: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ "$native_build" = /* ]] || native_build="$root/$native_build"

./scripts/install-deps.sh --web
jobs=$(nproc)
(( jobs > 8 )) && jobs=8

# The glyph table: the desktop's rendering of every face and character the game draws, made by
# the native font code (a host build with only the tool) and linked into the page.
cmake -S . -B build-web-host -DCMAKE_BUILD_TYPE=Release -DVELLICOR_TESTS=OFF -DVELLICOR_BENCH=OFF \
  -DVELLICOR_GLYPH_TOOL=ON >/dev/null
cmake --build build-web-host -j "$jobs" --target glyph_table_tool
mkdir -p build-web
./build-web-host/src/platform/web/glyph_tool/glyph_table_tool build-web/glyph_table.cpp.new
# Rewritten only when it changed, so a rebuild does not recompile a megabyte of coverage.
if cmp -s build-web/glyph_table.cpp.new build-web/glyph_table.cpp; then
  rm build-web/glyph_table.cpp.new
else
  mv build-web/glyph_table.cpp.new build-web/glyph_table.cpp
fi

# Debian's emscripten runs on the PATH's node, which does not look where Debian keeps acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
native_arg=()
[[ -x "$native_build/vellicor" ]] && native_arg=(-DVELLICOR_NATIVE_BUILD="$native_build")
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVELLICOR_PLATFORM=web \
  -DVELLICOR_TESTS=OFF -DVELLICOR_BENCH=OFF -DVELLICOR_GLYPH_TABLE="$root/build-web/glyph_table.cpp" \
  "${native_arg[@]}" >/dev/null
cmake --build build-web -j "$jobs"
echo "build-web: the page is in build-web/ (scripts/serve-web.sh serves it)"
