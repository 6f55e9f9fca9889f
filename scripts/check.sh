#!/usr/bin/env bash
# Checks that need no build: formatting, the include layers, and (informational) code the change
# repeats. Run by .ci/run before the tests.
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
for dir in game flow menus ads promo toolkit scenes sdk; do
  [ -d "$dir" ] && game_dirs+=("$dir")
done
if [ ${#game_dirs[@]} -gt 0 ] &&
  git ls-files "${game_dirs[@]}" | grep -E '\.(h|cpp)$' | xargs -r grep -nE "$forbidden"; then
  echo "check: game code above includes a GL, SDL, Bullet or curl header; go through engine/" >&2
  status=1
fi

if command -v duplicates >/dev/null; then
  duplicates --change ${PLANKRUN_DUPLICATES_BASE:+--base "$PLANKRUN_DUPLICATES_BASE"} || true
fi
exit "$status"
