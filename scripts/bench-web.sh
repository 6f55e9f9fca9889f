#!/usr/bin/env bash
# The web build's figures in headless Chromium (tests/web/bench.mjs) beside the native windowed
# game's in the same run: first drawn frame, transferred size, frame rate, main-thread time per
# frame, memory. Needs the native Release build (bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web-page.sh
web_page_prepare >/dev/null
web_page_serve
echo "web (headless Chromium, 390x844 at scale 3, SwiftShader):"
node tests/web/bench.mjs "$web_url"

echo "native window (SDL_VIDEODRIVER=offscreen, Mesa's software renderer, 540x960):"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
build/bench/window/bench_window 2>&1 | grep -E "first|ratio|ms" | head -6 || true
build/bench/window/bench_screens --benchmark_filter=Level 2>&1 | grep -E "Level" || true
data=$(mktemp -d)
start=$(date +%s%N)
/usr/bin/time -o "$data/time" -f "peak resident memory %M KB" build/app/plankrun --data-dir "$data" --scene 2 \
  --autoplay --seed 1 --frames 600 >/dev/null 2>"$data/log" || { cat "$data/log"; exit 1; }
end=$(date +%s%N)
cat "$data/time"
echo "600 frames of the bot's level in $(((end - start) / 1000000)) ms, start-up included (frames held to 60 Hz)"
rm -rf "$data"
