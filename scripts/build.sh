#!/usr/bin/env bash
# Configures and builds one build directory: build.sh DIR [cmake options...]. Fast when nothing changed.
# Options given on an already-configured folder re-configure it, so they always take effect.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
launcher=()
if command -v ccache >/dev/null; then
  # Paths below the checkout are hashed relative to it, so several checkouts share one cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  # The test binaries share a precompiled header, which ccache caches only with these.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$dir/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S . -B "$dir" -G Ninja -DPLANKRUN_WERROR=ON "${launcher[@]}" "$@" >/dev/null
fi
jobs=$(nproc 2>/dev/null || echo 2)
set +e
ninja -C "$dir" -j "$jobs" | grep -v '^\['
status=${PIPESTATUS[0]}
set -e
exit "$status"
