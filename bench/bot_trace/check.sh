#!/usr/bin/env bash
# Plays the bot for 100,000 frames at skill 1 and 0.5 (promotion and ads off, so the run depends on
# the seed alone) and compares its arrivals, scores and plank lengths with the recorded runs in
# this folder, or with another build's when given: bench/bot_trace/check.sh [OTHER_PLANKRUN]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${PLANKRUN:-$here/../../build/app/plankrun}"
other="${1:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

play() {  # binary skill out
  "$1" --headless --autoplay --skill "$2" --seed 1 --frames 100000 --runs 100000 \
    --promo-url none --ads off --data-dir "$(mktemp -d -p "$work")" --trace "$3" >/dev/null 2>&1
}

status=0
for skill in 1 0.5; do
  play "$game" "$skill" "$work/after-$skill.jsonl"
  if [ -n "$other" ]; then
    play "$other" "$skill" "$work/before-$skill.jsonl"
    before="$work/before-$skill.jsonl"
  else
    before="$here/skill-$skill.txt"
  fi
  printf 'skill %s: ' "$skill"
  python3 "$here/compare_traces.py" "$before" "$work/after-$skill.jsonl" || status=1
done
exit $status
