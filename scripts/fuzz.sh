#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a bounded number of
# inputs from its seed corpus in fuzz/corpus (new inputs go to a scratch folder, not the repo).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-fuzz/build.ninja ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja "${launcher[@]}" >/dev/null
fi
set +e
ninja -C build-fuzz | grep -v "^\["
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || { echo "fuzz targets failed to build"; exit "$status"; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in build-fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$scratch/$name"
  echo "fuzzing $name"
  if ! "$target" -runs="${PLANKRUN_FUZZ_RUNS:-3000}" -max_total_time="${PLANKRUN_FUZZ_SECONDS:-5}" \
    "$scratch/$name" "fuzz/corpus/$name" >"$scratch/$name.log" 2>&1; then
    tail -n 40 "$scratch/$name.log"
    echo "fuzz target $name failed"
    exit 1
  fi
  grep -E '^Done' "$scratch/$name.log" || true
done
