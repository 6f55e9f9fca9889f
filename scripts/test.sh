#!/usr/bin/env bash
# Installs what is missing, builds, runs the whole test suite, then runs it once more under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the tests labelled `threads` under
# ThreadSanitizer (skip both with PLANKRUN_NO_SANITIZE=1), then the fuzz targets for a bounded
# run each (skip with PLANKRUN_NO_FUZZ=1), then the web build in headless Chromium (skip with
# PLANKRUN_NO_WEB=1) beside the arm64 build under qemu (skip with PLANKRUN_NO_ARM64=1). Each
# later pass is one block below, skipped by its own variable.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's wall time, printed as it ends ("time: Release build 300 s"), so a slow CI run shows
# where it went.
lap_start=$SECONDS
lap() {
  echo "time: $1 $((SECONDS - lap_start)) s"
  lap_start=$SECONDS
}
bash scripts/setup.sh
lap setup
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The later passes' packages (emscripten, Chromium, the arm64 toolchain and libraries: a minute
# or two of downloads on a new machine) are installed from the start, while the cores compile.
# Then the web build (emscripten's dependencies from Debian's sources, then the game, its files
# in batches as the test trees' are) and after it the arm64 build run at the lowest priority, in
# the moments the passes before them leave a core idle (links, configure steps, tests waiting,
# the browser test); each pass then finds its build made or begun. Their own process group, so
# an early exit ends all of it, though not in the middle of an install.
if [ "${PLANKRUN_NO_WEB:-0}" != 1 ]; then
  later=(web browser)
  [ "${PLANKRUN_NO_ARM64:-0}" = 1 ] || later+=(arm64)
  web_build_log=$(mktemp)
  installed=$web_build_log.installed
  web_built=$web_build_log.status  # the web build's exit status, written when it ends
  set -m
  {
    bash scripts/setup.sh "${later[@]}"
    touch "$installed"
    status=0
    nice -n 19 bash scripts/build-web.sh -DCMAKE_UNITY_BUILD=ON || status=$?
    echo "$status" >"$web_built"
    if [ "$status" = 0 ] && [ "${PLANKRUN_NO_ARM64:-0}" != 1 ]; then
      # Its output is the arm64 pass's to print; a failure there is found again by that pass.
      PLANKRUN_ARM64_BUILD_ONLY=1 nice -n 19 bash scripts/test-arm64.sh >"$web_build_log.arm64" 2>&1 || true
    fi
  } >"$web_build_log" 2>&1 &
  web_build_pid=$!
  set +m
  trap 'while kill -0 "$web_build_pid" 2>/dev/null && [ ! -f "$installed" ]; do sleep 1; done
    kill -- -"$web_build_pid" 2>/dev/null || true
    [ -z "${web_test_pid:-}" ] || kill -- -"$web_test_pid" 2>/dev/null || true
    rm -f "$web_build_log" "$installed" "$web_built" "$web_build_log".*' EXIT
fi

# The test trees compile every target's files in batches (unity builds): each header is parsed
# once a batch rather than once a file (the game's code in 40 batches at -O3: 149 s of compile
# time against 343 s file by file). So the Release tests have their own tree: build/ stays file
# by file, as the benchmarks measure it (the benchmarks are compiled here too, file by file).
bash scripts/build.sh build-unity -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON
lap "Release build"
ctest --test-dir build-unity --output-on-failure -j "$jobs" --timeout 600
lap "Release tests"

if [ "${PLANKRUN_NO_SANITIZE:-0}" != 1 ]; then
  # The sanitizer trees are clang's: it compiles them in half the time GCC takes (ASan+UBSan
  # 107 s against 221 s on two cores); the Release tree above is GCC's.
  CC=clang CXX=clang++ bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DPLANKRUN_SANITIZE=ON \
    -DPLANKRUN_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON
  lap "ASan+UBSan build"
  # Mesa's drivers keep allocations to process exit; leaks are not what this run looks for.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
  lap "ASan+UBSan tests"

  # Only the binaries whose modules run threads (labelled so in tests/), built on their own.
  CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLANKRUN_TSAN=ON \
    -DPLANKRUN_WERROR=ON -DPLANKRUN_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
  ninja -C build-tsan -j "$jobs" --quiet threads_tests
  lap "ThreadSanitizer build"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 900 -L threads
  lap "ThreadSanitizer tests"
fi
# libFuzzer targets, a few seconds each (skip with PLANKRUN_NO_FUZZ=1).
if [ "${PLANKRUN_NO_FUZZ:-0}" != 1 ]; then
  bash scripts/fuzz.sh
  lap fuzz
fi
# The web build played in headless Chromium (skip with PLANKRUN_NO_WEB=1). The browser test waits
# on frames far more than it computes (it leaves its two cores 80% idle), so it runs beside the
# arm64 pass below, in its own process group; its log is printed when it ends.
web_test_pid=""
if [ "${PLANKRUN_NO_WEB:-0}" != 1 ]; then
  while [ ! -f "$web_built" ] && kill -0 "$web_build_pid" 2>/dev/null; do sleep 1; done
  cat "$web_build_log"
  [ "$(cat "$web_built" 2>/dev/null)" = 0 ] || { echo "the web build failed"; exit 1; }
  lap "web build (the wait for it)"
  set -m
  (
    start=$(date +%s)
    status=0
    bash scripts/test-web.sh || status=$?
    echo "time: web test $(($(date +%s) - start)) s (beside the arm64 pass)"
    exit "$status"
  ) >"$web_build_log.web-test" 2>&1 &
  web_test_pid=$!
  set +m
fi
# Last, the phone's processor: cross-compiled, the tests under qemu (skip with PLANKRUN_NO_ARM64=1),
# a step below the browser test's priority, so its frames come first. A new pass goes above this one.
if [ "${PLANKRUN_NO_ARM64:-0}" != 1 ]; then
  if [ "${PLANKRUN_NO_WEB:-0}" != 1 ]; then
    wait "$web_build_pid" || true
    lap "arm64 build (the wait for it)"
  fi
  nice -n 10 bash scripts/test-arm64.sh
  lap arm64
fi
if [ -n "$web_test_pid" ]; then
  web_test_status=0
  wait "$web_test_pid" || web_test_status=$?
  web_test_pid=""
  cat "$web_build_log.web-test"
  [ "$web_test_status" = 0 ] || { echo "the web test failed"; exit 1; }
  lap "web test (the wait for it)"
fi
echo "all tests passed"
