#!/usr/bin/env bash
# Cross-compiles the game and its tests for arm64 (Debian's cross toolchain and the arm64 builds of
# the libraries, side by side with the native ones) and runs the tests that need no GPU under
# qemu-user. Installs what is missing first; quick when everything is there and nothing changed.
# Each test binary runs whole, its cases in one process: a process started under qemu costs a
# fifth to a third of a second, which per case was most of the pass's time. Arguments go to
# ctest, for example `bash scripts/test-arm64.sh -R core_tests`; GTEST_FILTER picks cases, for
# example `GTEST_FILTER='LifecycleTest.*' bash scripts/test-arm64.sh -R core_tests`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh arm64  # the architecture-free headers (glm, json, CLI11) come from the native set
echo "test-arm64: packages ready ($SECONDS s)"

# The tests only: the benchmarks are built and measured natively.
built=$SECONDS
bash scripts/build.sh build-arm64 -DCMAKE_BUILD_TYPE=Release -DPLANKRUN_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON \
  -DPLANKRUN_TESTS_WHOLE_BINARIES=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake"
echo "test-arm64: built ($((SECONDS - built)) s)"
# PLANKRUN_ARM64_BUILD_ONLY=1: the build alone (scripts/test.sh makes it ahead, in idle moments).
[ "${PLANKRUN_ARM64_BUILD_ONLY:-0}" = 1 ] && exit 0

# Left out:
# - the tests that draw real frames through an OpenGL ES window (the window, render smoke and UI
#   render suites): they need an OpenGL ES driver, and emulating Mesa's arm64 software driver
#   (a second driver stack to install) would test Mesa, not the game; they run natively;
# - OpenUrlTest.AMissingLauncherIsAnErrorNotACrash: qemu-user runs posix_spawn's vfork as a
#   plain fork, so a failed exec cannot be reported back to the parent (on a device it is).
left_out='WindowTest.*:RenderSmokeTest.*:UiRenderTest.*:OpenUrlTest.AMissingLauncherIsAnErrorNotACrash'
jobs=$(nproc 2>/dev/null || echo 2)
filter="${GTEST_FILTER:-*}"
case "$filter" in *-*) filter="$filter:$left_out" ;; *) filter="$filter-$left_out" ;; esac
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} GTEST_FILTER="$filter" \
  ctest --test-dir build-arm64 --output-on-failure -j "$jobs" --timeout 1200 -E '^hello_scene_window$' "$@"
