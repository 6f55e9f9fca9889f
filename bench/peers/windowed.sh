#!/usr/bin/env bash
# CPU of 600 drawn frames of a level, the game's bot beside the Godot 3 peer drawing the same loop
# (bench/peers/godot with draw=1: the bodies as meshes, one light, glow on) under Godot's GLES3
# renderer, one after the other in one X server (Xvfb) on Mesa's software rasteriser, both in a
# 540x960 window drawing as fast as they can. The game runs straight into its first level on a
# fresh data folder, where high graphics (post-processing) reads as on, with the banner and the
# promotion bubble as a player sees them (the local ad network and the bundled sample catalogue). Each figure is user +
# system CPU of the whole process, every thread, start-up included. usage: bench/peers/windowed.sh
# [FRAMES] (default 600); PLANKRUN=path picks the game binary. Needs xvfb-run (package xvfb) and
# godot3-runner; it installs them with apt-get when it runs as root (or with sudo).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${PLANKRUN:-$here/../../build/app/plankrun}"
frames="${1:-600}"

need=()
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
command -v godot3-runner >/dev/null || need+=(godot3-runner)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}" >/dev/null || true
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}" >/dev/null || true
  fi
fi
if ! command -v xvfb-run >/dev/null; then
  echo "windowed CPU: skipped, xvfb-run is missing (apt-get install xvfb)"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# seconds of user + system CPU and peak resident MB of the command, in one Xvfb of its own
measure() {
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 540x960x24" \
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>&1
  awk '{printf "%.1f s CPU, %.0f MB peak", $1 + $2, $3 / 1024}' "$work/time"
}

printf 'windowed, %d frames: plankrun %s' "$frames" "$(SDL_AUDIODRIVER=dummy measure "$game" \
  --data-dir "$work/data" --scene 2 --autoplay --seed 1 --frames "$frames" --uncapped)"
if command -v godot3-runner >/dev/null; then
  printf '; godot 3 (GLES3) %s\n' "$(measure godot3-runner --video-driver GLES3 \
    --resolution 540x960 --path "$here/godot" --fixed-fps 60 -- "frames=$frames" draw=1)"
else
  printf '; godot 3 skipped: godot3-runner is missing (apt-get install godot3-runner)\n'
fi
