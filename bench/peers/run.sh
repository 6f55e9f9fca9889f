#!/usr/bin/env bash
# Headless CPU per frame of the game under the bot beside a Godot 3 project playing the same loop
# (bench/peers/godot: Debian's godot3-server, whose 3D physics is Bullet), one after the other.
# Each figure is (user + system CPU of N frames - that of 1 frame) / (N - 1), so start-up is left
# out. usage: bench/peers/run.sh [FRAMES] (default 200000); PLANKRUN=path picks the game binary.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${PLANKRUN:-$here/../../build/app/plankrun}"
frames="${1:-200000}"

if ! command -v godot3-server >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y godot3-server >/dev/null || true
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y godot3-server >/dev/null || true
  fi
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpu() {  # seconds of user + system CPU of the command
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1
  awk '{print $1 + $2}' "$work/time"
}
per_frame() {  # cpu_n cpu_1 n -> microseconds
  awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.1f", (a - b) / (n - 1) * 1e6 }'
}
plankrun() {
  cpu "$game" --headless --autoplay --skill 1 --seed 1 --frames "$1" --promo-url none --ads off \
    --data-dir "$(mktemp -d -p "$work")"
}
godot() {
  cpu godot3-server --path "$here/godot" --fixed-fps 60 -- "frames=$1"
}

ours=$(per_frame "$(plankrun "$frames")" "$(plankrun 1)" "$frames")
printf 'headless CPU per frame over %d frames: plankrun %s us' "$frames" "$ours"
if command -v godot3-server >/dev/null; then
  theirs=$(per_frame "$(godot "$frames")" "$(godot 1)" "$frames")
  printf ', godot 3 %s us, ratio %s\n' "$theirs" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
else
  printf '; godot 3 skipped: godot3-server is missing (apt-get install godot3-server)\n'
fi
