#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and those of the later passes named
# as arguments: web (emscripten, for scripts/build-web.sh), browser (Chromium and npm, for the
# browser test), arm64 (the cross toolchain, qemu and the arm64 libraries). Does nothing when they
# are all present. bash scripts/setup.sh [web] [browser] [arm64]
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 mesa-utils-bin
  libbullet-dev libglm-dev libsqlite3-dev libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libstb-dev libpng-dev libpugixml-dev libcli11-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xdg-utils
  clang libclang-rt-14-dev
  sqlite3 e2fsprogs mold
)
for set in "$@"; do
  case $set in
    web) packages+=(emscripten node-acorn dpkg-dev tcl python3) ;;
    browser)
      packages+=(chromium)
      # npm only where there is none: the node on PATH may not be Debian's.
      command -v npm >/dev/null || packages+=(npm)
      ;;
    arm64)
      packages+=(
        crossbuild-essential-arm64 qemu-user
        libsdl2-dev:arm64 libgles-dev:arm64 libegl-dev:arm64 libbullet-dev:arm64 libsqlite3-dev:arm64
        libcurl4-openssl-dev:arm64 libpugixml-dev:arm64 libstb-dev:arm64 libpng-dev:arm64
        libcpp-httplib-dev:arm64
        libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
      )
      ;;
    *)
      echo "setup: no package set $set (web, browser, arm64)" >&2
      exit 2
      ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
