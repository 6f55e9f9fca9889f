#!/usr/bin/env bash
# Installs what is missing, builds, runs the whole test suite, then runs it once more under
# AddressSanitizer + UndefinedBehaviorSanitizer (skip that with PLANKRUN_NO_SANITIZE=1), then the
# fuzz targets for a bounded run each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

if [ "${PLANKRUN_NO_SANITIZE:-0}" != 1 ]; then
  bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DPLANKRUN_SANITIZE=ON
  # Mesa's drivers keep allocations to process exit; leaks are not what this run looks for.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
fi
# libFuzzer targets, a few seconds each (skip with PLANKRUN_NO_FUZZ=1).
if [ "${PLANKRUN_NO_FUZZ:-0}" != 1 ]; then
  bash scripts/fuzz.sh
fi
echo "all tests passed"
