#!/usr/bin/env bash
# Configures and builds one build directory: build.sh DIR [cmake options...]. Fast when nothing changed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DPLANKRUN_WERROR=ON "$@" >/dev/null
fi
jobs=$(nproc 2>/dev/null || echo 2)
set +e
ninja -C "$dir" -j "$jobs" | grep -v '^\['
status=${PIPESTATUS[0]}
set -e
exit "$status"
