#!/usr/bin/env bash
# Checks that need no build: formatting, the include layers (SDL and GL only in engine/backends/,
# no service in game/), and (informational) code the change repeats. Run by .ci/run before the tests.
#
# Formatting covers every tracked file; a file listed in scripts/format-pending.txt (none now) is
# skipped, unless PLANKRUN_FORMAT_ALL=1.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

pending=scripts/format-pending.txt
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [ "${PLANKRUN_FORMAT_ALL:-0}" != 1 ] && [ -f "$pending" ]; then
  mapfile -t files < <(printf '%s\n' "${files[@]}" | grep -vxF -f "$pending")
fi
if [ ${#files[@]} -gt 0 ] && ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check: these files differ from .clang-format (clang-format -i FILE fixes them)" >&2
  status=1
fi

# Game code reaches the GPU, the window, physics and the network only through engine/. The build
# keeps the engine's private headers out of reach, but system headers are on every include path.
forbidden='^\s*#\s*include\s*[<"](GLES[0-9]*/|GL/|EGL/|KHR/|SDL|btBullet|bullet/|BulletCollision/|BulletDynamics/|LinearMath/|curl/)'
game_dirs=()
for dir in game flow menus ads analytics promo toolkit widgets scenes sdk examples; do
  [ -d "$dir" ] && game_dirs+=("$dir")
done
if [ ${#game_dirs[@]} -gt 0 ] &&
  git ls-files "${game_dirs[@]}" | grep -E '\.(h|cpp)$' | xargs -r grep -nE "$forbidden"; then
  echo "check: game code above includes a GL, SDL, Bullet or curl header; go through engine/" >&2
  status=1
fi

# SDL and GL belong to the platform backends: nothing else includes them (the backends' own tests,
# and the bare window the start-up benchmark compares with, are the backend's too).
platform='^\s*#\s*include\s*[<"](GLES[0-9]*/|GL/|EGL/|KHR/|SDL)'
if git ls-files '*.h' '*.cpp' |
  grep -vE '^(engine/backends/|tests/engine/backends/|bench/window/bare_window\.cpp$)' |
  xargs -r grep -nE "$platform"; then
  echo "check: the files above include SDL or GL outside engine/backends/" >&2
  status=1
fi

# The game's components reach ads, analytics and promotion only through game/run_services.h: no
# service or SDK header in game/, and no service library in its CMakeLists.txt.
services='ads|analytics|promo|sdk'
if git ls-files 'game/*.h' 'game/*.cpp' |
  xargs -r grep -nE "^\s*#\s*include\s*\"($services)/"; then
  echo "check: game/ above includes a service header; go through game/run_services.h" >&2
  status=1
fi
if grep -nE '\b(plankrun_ads|plankrun_analytics|plankrun_promo|plankrun_game_loader|sdk_[a-z_]+)\b' \
  game/CMakeLists.txt; then
  echo "check: game/CMakeLists.txt above links a service library" >&2
  status=1
fi

if command -v duplicates >/dev/null; then
  duplicates --change ${PLANKRUN_DUPLICATES_BASE:+--base "$PLANKRUN_DUPLICATES_BASE"} || true
fi
exit "$status"
