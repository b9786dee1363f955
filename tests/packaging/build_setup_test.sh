#!/usr/bin/env bash
# Setting up and configuring from the source tree, as a player or a packager does:
# - the configure guard refuses every flag set that makes floating point round otherwise than
#   the replays were recorded with (fast-math and its parts, contraction, x87 arithmetic), and
#   takes ordinary optimisation and -march flags;
# - a machine set up for playing only (no GoogleTest, no Google Benchmark) configures the game,
#   and says the tests are left out;
# - install-deps.sh installs what building and playing need; --tests adds the test tools, and
#   ./play.sh asks for the first set only, ./test.sh for both.
# Usage: build_setup_test.sh SOURCE_DIR
set -uo pipefail
src=$1
failures=0
fail() {
  failures=$((failures + 1))
  printf 'setup: FAIL: %s\n' "$*" >&2
}
ok() { printf 'setup: ok: %s\n' "$*" >&2; }

case_no=0
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vellicor-setup.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# configure NAME ARGS...: a fresh build folder, the game only; the log in $tmp/NAME.log.
configure() {
  local name=$1
  shift
  cmake -S "$src" -B "$tmp/$name" -DCMAKE_BUILD_TYPE=Release "$@" >"$tmp/$name.log" 2>&1
}

# flags | expected: "refused" or "accepted"
while IFS='|' read -r flags expect; do
  flags=${flags% } expect=${expect# }
  [[ -z "$flags" ]] && continue
  name=guard$((++case_no))
  if configure "$name" -DVELLICOR_TESTS=OFF -DVELLICOR_BENCH=OFF "-DCMAKE_CXX_FLAGS=$flags"; then
    got=accepted
  else
    got=refused
  fi
  if [[ "$got" != "$expect" ]]; then
    fail "CXXFLAGS '$flags' $got, expected $expect: $(grep -A3 'CMake Error' "$tmp/$name.log" | head -n 4)"
  elif [[ "$got" == refused ]] && ! grep -q "replays would not re-play" "$tmp/$name.log"; then
    fail "CXXFLAGS '$flags' refused without the reason: $(tail -n 4 "$tmp/$name.log")"
  else
    ok "CXXFLAGS '$flags' $got"
  fi
done <<'EOF'
-ffast-math | refused
-Ofast | refused
-O2 -ffp-contract=fast | refused
-funsafe-math-optimizations | refused
-mfpmath=387 | refused
-O2 -mfpmath=sse,387 | refused
-O2 -march=x86-64-v3 | accepted
-O2 -msse2 -mfpmath=sse | accepted
EOF

# Only what install-deps.sh installs without --tests: find_package cannot see GoogleTest or
# Google Benchmark. The default configure must still make a game build.
if configure play -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON; then
  grep -q "VELLICOR_TESTS=AUTO: not built" "$tmp/play.log" ||
    fail "a configure without GoogleTest does not say the tests are left out"
  [[ -f "$tmp/play/tests/CTestTestfile.cmake" ]] && fail "tests configured without GoogleTest"
  ok "configures without GoogleTest and Google Benchmark"
else
  fail "configure without GoogleTest or Google Benchmark failed: $(grep -A3 'CMake Error' "$tmp/play.log" | head -n 4)"
fi

# The two package sets.
deps=$src/scripts/install-deps.sh
play_set=$(bash "$deps" --list 2>&1) || fail "install-deps.sh --list failed: $play_set"
test_set=$(bash "$deps" --tests --list 2>&1) || fail "install-deps.sh --tests --list failed: $test_set"
for pkg in g++ cmake libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev nlohmann-json3-dev fonts-dejavu-core; do
  grep -qx "$pkg" <<<"$play_set" || fail "install-deps.sh lacks $pkg, which building needs"
  grep -qx "$pkg" <<<"$test_set" || fail "install-deps.sh --tests lacks $pkg"
done
for pkg in googletest libgtest-dev libbenchmark-dev clang xvfb imagemagick appstream lintian; do
  grep -qx "$pkg" <<<"$play_set" && fail "install-deps.sh (for playing) installs $pkg"
  grep -qx "$pkg" <<<"$test_set" || fail "install-deps.sh --tests lacks $pkg"
done
out=$(bash "$deps" --no-such-option 2>&1)
[[ $? -eq 2 && -n "$out" ]] || fail "install-deps.sh takes an unknown option"
grep -qE '^\./scripts/install-deps\.sh$' "$src/play.sh" || fail "play.sh does not ask for the play set"
grep -qE '^\./scripts/install-deps\.sh --tests$' "$src/test.sh" || fail "test.sh does not ask for the test set"
ok "install-deps.sh: $(wc -l <<<"$play_set") packages to play, $(wc -l <<<"$test_set") with --tests"

if ((failures > 0)); then
  printf 'setup: %d failure(s)\n' "$failures" >&2
  exit 1
fi
printf 'setup: passed\n' >&2
