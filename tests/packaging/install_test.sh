#!/usr/bin/env bash
# cmake --install right after a build of the game alone (what ./play.sh builds): the icons, the
# man page and the changelog are not made yet, and installing makes them before it copies
# anything. Here they are removed from the build folder, then the install must still give the
# whole set of files.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
build=$1
failures=0
fail() {
  failures=$((failures + 1))
  printf 'install: FAIL: %s\n' "$*" >&2
}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vellicor-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

rm -rf "$build/packaging/icons" "$build/packaging/vellicor.6.gz" "$build/packaging/changelog.gz"
prefix=$tmp/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  fail "cmake --install failed: $(grep -m1 -A3 'CMake Error' "$tmp/install.log")"
fi
want=(games/vellicor share/applications/org.vellicor.Vellicor.desktop
  share/icons/hicolor/scalable/apps/vellicor.svg share/metainfo/org.vellicor.Vellicor.metainfo.xml
  share/man/man6/vellicor.6.gz share/doc/vellicor/copyright share/doc/vellicor/changelog.gz)
if command -v rsvg-convert >/dev/null; then
  for size in 16 24 32 48 64 128 256; do want+=("share/icons/hicolor/${size}x${size}/apps/vellicor.png"); done
fi
for file in "${want[@]}"; do
  [[ -s "$prefix/$file" ]] || fail "not installed: $file"
done
gzip -t "$prefix/share/man/man6/vellicor.6.gz" 2>/dev/null || fail "the man page is not whole gzip"

if ((failures > 0)); then
  printf 'install: %d failure(s)\n' "$failures" >&2
  exit 1
fi
printf 'install: passed (%d files)\n' "${#want[@]}" >&2
