#!/usr/bin/env bash
# The Debian package as cpack -G DEB makes it from the build folder: its control fields (Depends
# from the linked libraries plus the font), its contents (the game in /usr/games, the .desktop
# entry, the icons, the metainfo, the man page), each installed file checked by the tool Debian
# has for it, lintian over the whole package (no error, no warning), and an install and a removal
# by dpkg into a scratch root that leave nothing behind.
# Usage: deb_test.sh BUILD_DIR
set -uo pipefail
build=$1
failures=0
fail() {
  failures=$((failures + 1))
  printf 'deb: FAIL: %s\n' "$*" >&2
}
ok() { printf 'deb: ok: %s\n' "$*" >&2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vellicor-deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

for tool in cpack dpkg-deb dpkg dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { fail "missing tool: $tool (dpkg-dev)"; exit 1; }
done

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  fail "cpack failed: $(tail -n 5 "$tmp/cpack.log")"
  exit 1
fi
debs=("$tmp"/out/vellicor_*.deb)
[[ -f "${debs[0]}" ]] || { fail "no vellicor_*.deb made"; exit 1; }
deb=${debs[0]}
ok "made $(basename "$deb")"

# Control fields.
[[ "$(dpkg-deb -f "$deb" Package)" == vellicor ]] || fail "Package is not vellicor"
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "Section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
ok "Depends: $depends"
for need in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 fonts-dejavu-core; do
  grep -qE "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need"
done
# Every dependency is satisfied by what this machine has installed: the versions that
# dpkg-shlibdeps asked for are real ones.
IFS=',' read -r -a deps <<<"$depends"
for dep in "${deps[@]}"; do
  dep=${dep# }
  name=${dep%% *}
  have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || { fail "$name is not installed here"; continue; }
  if [[ "$dep" =~ \((\>=|=|\<=|\>\>|\<\<)\ ([^\)]+)\) ]]; then
    op=${BASH_REMATCH[1]} want=${BASH_REMATCH[2]}
    case $op in '>=') rel=ge ;; '<=') rel=le ;; '=') rel=eq ;; '>>') rel=gt ;; '<<') rel=lt ;; esac
    dpkg --compare-versions "$have" "$rel" "$want" || fail "$name $have does not satisfy $dep"
  fi
done

# Contents.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/contents"
for file in /usr/games/vellicor \
  /usr/share/applications/org.vellicor.Vellicor.desktop \
  /usr/share/icons/hicolor/scalable/apps/vellicor.svg \
  /usr/share/metainfo/org.vellicor.Vellicor.metainfo.xml \
  /usr/share/man/man6/vellicor.6.gz \
  /usr/share/doc/vellicor/copyright \
  /usr/share/doc/vellicor/changelog.gz; do
  grep -qx "$file" "$tmp/contents" || fail "the package lacks $file"
done
if command -v rsvg-convert >/dev/null; then
  for size in 16 32 48 64 128 256; do
    grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/vellicor.png" "$tmp/contents" ||
      fail "the package lacks the ${size}x${size} icon"
  done
fi
[[ "$(dpkg-deb -c "$deb" | awk '$6 == "./usr/games/vellicor" {print $1}')" == -rwxr-xr-x ]] ||
  fail "/usr/games/vellicor is not -rwxr-xr-x"

# The files as installed, each checked by Debian's own tool where the machine has it.
dpkg-deb -x "$deb" "$tmp/x"
desktop="$tmp/x/usr/share/applications/org.vellicor.Vellicor.desktop"
grep -qx 'Exec=/usr/games/vellicor' "$desktop" || fail "the .desktop entry does not run /usr/games/vellicor"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "the .desktop entry's categories"
grep -qx 'Icon=vellicor' "$desktop" || fail "the .desktop entry's icon"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z "$out" ]] || fail "desktop-file-validate: $out"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$tmp/x/usr/share/metainfo/org.vellicor.Vellicor.metainfo.xml" \
    >"$tmp/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$tmp/appstream.log")"
fi
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$tmp/x/usr/share/man/man6/vellicor.6.gz" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "man page warnings: $warnings"
  page=$(MANWIDTH=80 man -l "$tmp/x/usr/share/man/man6/vellicor.6.gz" 2>/dev/null | col -b)
  for section in SYNOPSIS OPTIONS CONTROLS FILES "EXIT STATUS"; do
    grep -q "^$section" <<<"$page" || fail "the man page has no $section section"
  done
  grep -qE "^vellicor $(dpkg-deb -f "$deb" Version)[[:space:]]" <<<"$page" ||
    fail "the man page's footer does not name version $(dpkg-deb -f "$deb" Version)"
fi
top=$(gzip -dc "$tmp/x/usr/share/doc/vellicor/changelog.gz" 2>/dev/null | head -n 1)
[[ "$top" == "vellicor ($(dpkg-deb -f "$deb" Version)) "* ]] ||
  fail "the changelog's top entry is not this version: $top"

# Debian's own checker of packages, on the whole .deb: no error and no warning, and none of its
# hardening notes (shown as information only): the Release build's flags.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --display-info --no-tag-display-limit "$deb" \
    >"$tmp/lintian.log" 2>"$tmp/lintian.err"
  status=$?
  tags=$(grep -E '^[EW]: |^I: [^ ]+ hardening-' "$tmp/lintian.log")
  if [[ $status -ne 0 || -n "$tags" ]]; then
    fail "lintian (status $status): ${tags:-$(tail -n 3 "$tmp/lintian.err")}"
  else
    ok "lintian: no error or warning"
  fi
else
  fail "missing tool: lintian (scripts/install-deps.sh --tests)"
fi
"$tmp/x/usr/games/vellicor" --version >"$tmp/version" 2>&1 || fail "the packaged game's --version failed"
[[ "$(cat "$tmp/version")" == "vellicor $(dpkg-deb -f "$deb" Version)" ]] ||
  fail "--version says '$(cat "$tmp/version")', the package $(dpkg-deb -f "$deb" Version)"

# Install and remove with dpkg into a scratch root (its own empty package database, so the
# dependencies are not there: --force-depends), never into this machine's /usr.
root="$tmp/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
if dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" >"$tmp/dpkg.log" 2>&1; then
  [[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' vellicor)" == "install ok installed" ]] ||
    fail "dpkg does not show vellicor installed"
  [[ -x "$root/usr/games/vellicor" ]] || fail "no /usr/games/vellicor in the scratch root"
  dpkg --root="$root" --log=/dev/null -r vellicor >>"$tmp/dpkg.log" 2>&1 || fail "dpkg -r failed: $(tail -n 3 "$tmp/dpkg.log")"
  left=$(cd "$root" && find . -mindepth 1 -not -path ./var -not -path ./var/lib \
    -not -path ./var/lib/dpkg -not -path './var/lib/dpkg/*')
  [[ -z "$left" ]] || fail "removal left: $left"
  ok "installed and removed in a scratch root"
else
  fail "dpkg -i failed: $(tail -n 5 "$tmp/dpkg.log")"
fi

if ((failures > 0)); then
  printf 'deb: %d failure(s)\n' "$failures" >&2
  exit 1
fi
printf 'deb: passed\n' >&2
