#!/usr/bin/env bash
# The man page: the source (packaging/vellicor.6) is a finished page that man reads as it is,
# with no placeholder left in it; the built copy names the version; at any terminal width every
# path and file name reads whole (never hyphenated across two lines).
# Usage: man_page_test.sh SOURCE_PAGE BUILT_PAGE VERSION
set -uo pipefail
source_page=$1 built_page=$2 version=$3
failures=0
fail() {
  failures=$((failures + 1))
  printf 'man: FAIL: %s\n' "$*" >&2
}
command -v man >/dev/null || { fail "no man (man-db)"; exit 1; }

# render PAGE WIDTH: the page as a terminal shows it, without the overstrike of bold.
render() { LC_ALL=C.UTF-8 MANWIDTH=$2 man -E UTF-8 -l "$1" 2>/dev/null | col -bx; }

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$source_page" 2>&1 >/dev/null)
[[ -z "$warnings" ]] || fail "warnings: $warnings"
page=$(render "$source_page" 80)
grep -q '@' <<<"$page" && fail "the source page shows a placeholder: $(grep '@' <<<"$page" | head -n 3)"
grep -qE '^vellicor +[0-9-]+ +VELLICOR\(6\)$' <<<"$page" || fail "the source page's footer: $(tail -n 1 <<<"$page")"
built=$(render "$built_page" 80)
grep -qE "^vellicor $version +[0-9-]+ +VELLICOR\(6\)$" <<<"$built" ||
  fail "the built page's footer does not name $version: $(tail -n 1 <<<"$built")"

# Every word with a slash or a file name's dot, as the page shows it with room for any line.
wide=$(render "$source_page" 1000)
mapfile -t paths < <(grep -oE '[^ ,;()]*(/|\.(json|vrep))[^ ,;()]*' <<<"$wide" | sed 's/[.:]$//' | sort -u)
((${#paths[@]} >= 5)) || fail "only ${#paths[@]} paths found in the page: ${paths[*]}"
for width in 40 48 56 64 72 80; do
  # Lines joined by a space: a path cut at a line's end no longer reads whole.
  text=$(render "$source_page" "$width" | sed 's/^ *//' | tr '\n' ' ')
  for path in "${paths[@]}"; do
    [[ "$text" == *"$path"* ]] || fail "at $width columns '$path' is cut"
  done
done

if ((failures > 0)); then
  printf 'man: %d failure(s)\n' "$failures" >&2
  exit 1
fi
printf 'man: passed (%d paths at six widths)\n' "${#paths[@]}" >&2
