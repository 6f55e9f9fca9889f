#!/usr/bin/env bash
# Cross-compiles the game and its tests for arm64 (Debian's cross toolchain and the arm64 builds of
# the libraries, side by side with the native ones) and runs the tests that need no GPU under
# qemu-user. Installs what is missing first; quick when everything is there and nothing changed.
# Arguments go to ctest, for example `bash scripts/test-arm64.sh -R Lifecycle`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh  # the architecture-free headers (glm, json, CLI11) come from the native set

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
packages=(
  crossbuild-essential-arm64 qemu-user
  libsdl2-dev:arm64 libgles-dev:arm64 libegl-dev:arm64 libbullet-dev:arm64 libsqlite3-dev:arm64
  libcurl4-openssl-dev:arm64 libpugixml-dev:arm64 libstb-dev:arm64 libpng-dev:arm64
  libcpp-httplib-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "test-arm64: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
    $sudo apt-get update -qq
  fi
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
fi

echo "test-arm64: packages ready ($SECONDS s)"

# The tests only: the benchmarks are built and measured natively.
built=$SECONDS
bash scripts/build.sh build-arm64 -DCMAKE_BUILD_TYPE=Release -DPLANKRUN_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake"
echo "test-arm64: built ($((SECONDS - built)) s)"

# Left out:
# - the tests that draw real frames through an OpenGL ES window (the window, render smoke and UI
#   render suites): they need an OpenGL ES driver, and emulating Mesa's arm64 software driver
#   (a second driver stack to install) would test Mesa, not the game; they run natively;
# - OpenUrlTest.AMissingLauncherIsAnErrorNotACrash: qemu-user runs posix_spawn's vfork as a
#   plain fork, so a failed exec cannot be reported back to the parent (on a device it is).
left_out='^(WindowTest|RenderSmokeTest|UiRenderTest)\.|^hello_scene_window$|^OpenUrlTest\.AMissingLauncherIsAnErrorNotACrash$'
jobs=$(nproc 2>/dev/null || echo 2)
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  ctest --test-dir build-arm64 --output-on-failure -j "$jobs" --timeout 1200 -E "$left_out" "$@"
