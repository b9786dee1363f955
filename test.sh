#!/usr/bin/env bash
# Installs what is missing (the test set as well), builds everything and runs every test through ctest:
# first the Release build (the binary the e2e tests drive), then the whole suite again
# under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --tests
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELLICOR_TESTS=ON -DVELLICOR_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLICOR_SANITIZE=ON -DVELLICOR_TESTS=ON -DVELLICOR_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE no_sanitize

# The browser build (scripts/build-web.sh installs its toolchain): every stored replay re-simulated
# in WebAssembly under node and compared, hash for hash, with the Release build above; the page
# in headless Chromium through puppeteer-core (npm ci: the versions of web/package-lock.json).
./scripts/build-web.sh --native-build build
(cd web && npm ci --no-audit --no-fund --loglevel=error)
ctest --test-dir build-web --output-on-failure -j "$jobs"
