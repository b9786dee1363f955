#!/usr/bin/env bash
# Installs the Debian packages VELLICOR needs that are missing.
#   install-deps.sh            what building and playing need (./play.sh)
#   install-deps.sh --tests    that, and what the tests, benchmarks and package checks add
#                              (./test.sh): compilers for the sanitizers and fuzzers, GoogleTest,
#                              Google Benchmark, the X tools of the end-to-end tests, the checkers
#                              of the installed files
#   install-deps.sh [--tests] --list   prints the packages of that set, one a line; installs nothing
#   install-deps.sh --web      adds the browser build's toolchain and its headless-browser test
# Idempotent: when everything is present it does nothing (no apt-get update, no root needed).
set -euo pipefail

PLAY_PACKAGES=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev nlohmann-json3-dev
  fonts-dejavu-core
)

TEST_PACKAGES=(
  # packaging: PNG icons from the SVG (optional for a build), the .deb's Depends (dpkg-shlibdeps)
  librsvg2-bin dpkg-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick
  # a window manager for the e2e tests of the window's frame and its full-screen round trips
  openbox
  libx11-dev libxtst-dev libxdamage-dev
  python3
  # checks of the installed files: the .desktop entry, the AppStream metainfo, the man page,
  # the .deb as a whole
  desktop-file-utils appstream man-db lintian
)

tests=0
list=0
with_web=0
for arg in "$@"; do
  case $arg in
    --tests) tests=1 ;;
    --web) with_web=1 ;;
    --list) list=1 ;;
    *)
      echo "install-deps: unknown option $arg (known: --tests, --web, --list)" >&2
      exit 2
      ;;
  esac
done

# The browser build (scripts/build-web.sh) and its tests: emscripten (which brings clang, lld,
# binaryen and node-acorn) and Chromium for the page test. Node.js and npm (the WebAssembly
# replay check, puppeteer-core) are the machine's own, checked below rather than installed.
# Kept apart from the desktop lists: the desktop needs none of it.
WEB_PACKAGES=(
  emscripten
  chromium
)

PACKAGES=("${PLAY_PACKAGES[@]}")
((tests)) && PACKAGES+=("${TEST_PACKAGES[@]}")
((with_web)) && PACKAGES+=("${WEB_PACKAGES[@]}")

if ((list)); then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

if ((with_web)); then
  for tool in node npm; do
    command -v "$tool" >/dev/null || { echo "install-deps: the web build needs $tool on PATH" >&2; exit 1; }
  done
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  SUDO=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
