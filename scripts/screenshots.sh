#!/usr/bin/env bash
# Renders each environment's level mid-run under the offscreen driver into docs/screenshots/
# (level-2.png .. level-5.png). The bot plays at skill 1 with a fixed seed and a fixed frame time,
# so the pictures come out the same on every run. A headless run of the same game first finds
# the frame: halfway along the plank of the CROSSING-th crossing.
#   SEED=1 CROSSING=3 bash scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${SEED:-1}
crossing=${CROSSING:-3}
dt=0.0166667
out=docs/screenshots

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# The frame halfway between the crossing's plank landing and the runner's arrival on the next pillar.
mid_run_frame() {
  awk -v n="$crossing" '
    /"event":"plank_landed"/ { if (++landed == n) { match($0, /"frame":[0-9]+/); from = substr($0, RSTART + 8, RLENGTH - 8) } }
    /"event":"arrived"/ && from != "" && to == "" { match($0, /"frame":[0-9]+/); f = substr($0, RSTART + 8, RLENGTH - 8); if (f + 0 > from + 0) to = f }
    END { if (to == "") exit 1; print int((from + to) / 2) }' "$1"
}

for scene in 2 3 4 5; do
  trace="$work/level-$scene.jsonl"
  ./build/app/plankrun --headless --scene "$scene" --autoplay --seed "$seed" --dt "$dt" \
    --frames 3000 --data-dir "$work/probe-$scene" --trace "$trace" >/dev/null 2>&1
  if ! frame=$(mid_run_frame "$trace"); then
    echo "screenshots: level $scene never reached crossing $crossing" >&2
    exit 1
  fi
  ./build/app/plankrun --scene "$scene" --autoplay --seed "$seed" --dt "$dt" --frames "$frame" \
    --uncapped --data-dir "$work/shot-$scene" --screenshot "$out/level-$scene.png" >/dev/null 2>"$work/err" ||
    { echo "screenshots: level $scene failed:" >&2; cat "$work/err" >&2; exit 1; }
  echo "screenshots: $out/level-$scene.png (frame $frame)"
done

# The road of one run (inputs/road.txt), with the apples for its purchase collected by the bot
# first: the menu, level selection, a level with the promotion bubble, the game-over panel with
# the continue offered, the rewarded video and the continued level.
./build/app/plankrun --headless --autoplay --seed 1 --frames 18000 --data-dir "$work/apples" \
  >/dev/null 2>&1
for shot in main-menu:140 level-selection:218 level-bubble:1000 game-over:1460 rewarded-ad:1615 \
  continued-level:1865; do
  name=${shot%%:*}
  frame=${shot##*:}
  rm -rf "$work/road" && cp -r "$work/apples" "$work/road" && rm -f "$work/road"/*.lock
  ./build/app/plankrun --window 1080x1920 --uncapped --seed 1 --dt 0.0166 --input inputs/road.txt \
    --frames "$frame" --data-dir "$work/road" --screenshot "$out/$name.png" >/dev/null 2>"$work/err" ||
    { echo "screenshots: $name failed:" >&2; cat "$work/err" >&2; exit 1; }
  echo "screenshots: $out/$name.png (frame $frame)"
done

# Three toolkit effects mid-play in the gallery: its button tapped at frame 30, the picture taken
# the given number of frames after the release.
for shot in ripple:RippleScaleAnimate:14 stack:XInOutStackAnimation:28 flip:FlipImage:30; do
  IFS=: read -r name effect after <<<"$shot"
  printf '30 tap %s\n' "$effect" >"$work/tap-$name.txt"
  frame=$((31 + after))
  ./build/app/plankrun --scene ToolkitGallery --uncapped --dt 0.0166667 --input "$work/tap-$name.txt" \
    --frames "$frame" --data-dir "$work/gallery-$name" --screenshot "$out/toolkit-$name.png" \
    >/dev/null 2>"$work/err" || { echo "screenshots: toolkit-$name failed:" >&2; cat "$work/err" >&2; exit 1; }
  echo "screenshots: $out/toolkit-$name.png (frame $frame)"
done

# The engine's own test pictures: the render test scene and the UI test screen.
PLANKRUN_RENDER_SCREENSHOT="$PWD/$out/render-test.png" \
  ./build/tests/engine/render/render_tests --gtest_filter='RenderSmokeTest.Sky*' >/dev/null
PLANKRUN_UI_SCREENSHOT="$PWD/$out/ui-test.png" ./build/tests/engine/ui/ui_render_tests >/dev/null
echo "screenshots: $out/render-test.png, $out/ui-test.png"
