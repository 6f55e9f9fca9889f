#!/usr/bin/env bash
# Installs what is missing, builds, runs the whole test suite, then runs it once more under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the tests labelled `threads` under
# ThreadSanitizer (skip both with PLANKRUN_NO_SANITIZE=1), then the fuzz targets for a bounded
# run each (skip with PLANKRUN_NO_FUZZ=1), then the web build in headless Chromium (skip with
# PLANKRUN_NO_WEB=1), and last the arm64 build under qemu (skip with PLANKRUN_NO_ARM64=1). Each later pass is one block below, skipped by its own variable.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

if [ "${PLANKRUN_NO_SANITIZE:-0}" != 1 ]; then
  # The sanitizer trees compile every target's files in batches (unity builds): each header is
  # parsed once a batch rather than once a file.
  bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DPLANKRUN_SANITIZE=ON -DPLANKRUN_BENCHMARKS=OFF \
    -DCMAKE_UNITY_BUILD=ON
  # Mesa's drivers keep allocations to process exit; leaks are not what this run looks for.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900

  # Only the binaries whose modules run threads (labelled so in tests/), built on their own.
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLANKRUN_TSAN=ON -DPLANKRUN_WERROR=ON -DPLANKRUN_BENCHMARKS=OFF \
    -DCMAKE_UNITY_BUILD=ON \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
  ninja -C build-tsan -j "$jobs" --quiet threads_tests
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 900 -L threads
fi
# libFuzzer targets, a few seconds each (skip with PLANKRUN_NO_FUZZ=1).
if [ "${PLANKRUN_NO_FUZZ:-0}" != 1 ]; then
  bash scripts/fuzz.sh
fi
# The web build played in headless Chromium (skip with PLANKRUN_NO_WEB=1).
if [ "${PLANKRUN_NO_WEB:-0}" != 1 ]; then
  bash scripts/test-web.sh
fi
# Last, the phone's processor: cross-compiled, the tests under qemu (skip with PLANKRUN_NO_ARM64=1).
# A new pass goes above this one.
if [ "${PLANKRUN_NO_ARM64:-0}" != 1 ]; then
  bash scripts/test-arm64.sh
fi
echo "all tests passed"
