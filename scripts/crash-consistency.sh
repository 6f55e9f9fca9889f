#!/usr/bin/env bash
# Power cuts while the bot plays: the game saves to an ext4 image on a loop device, the image is
# copied at random moments (the disk as a power cut would leave it), and each copy is opened by a
# fresh game. Every copy must open, and hold at least the apple count the trace showed one sync
# allowance (SYNC_MS, default 200 ms) before the copy. With --locked, another process holds the
# database's write lock the whole time, so the saved writes wait in the queue file.
#
#   scripts/crash-consistency.sh [--locked] [COPIES] (default 20; needs root, a build in build/)
# Exits 0 when every copy holds its apples, 1 when one does not, 77 when it cannot mount here.
set -euo pipefail
cd "$(dirname "$0")/.."
locked=0
if [ "${1:-}" = --locked ]; then
  locked=1
  shift
fi
copies=${1:-20}
sync_ms=${SYNC_MS:-200}
game=$PWD/build/app/plankrun
[ -x "$game" ] || { echo "crash-consistency: build the game first (scripts/build.sh build)" >&2; exit 1; }

work=$(mktemp -d)
holder=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || true
  [ -n "$holder" ] && kill -KILL "$holder" 2>/dev/null || true
  wait 2>/dev/null || true
  umount "$work/disk" 2>/dev/null || true
  umount "$work/after" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

truncate -s 64M "$work/disk.img"
mkfs.ext4 -q -F "$work/disk.img"
mkdir -p "$work/disk" "$work/after"
if ! mount -o loop "$work/disk.img" "$work/disk" 2>/dev/null; then
  echo "crash-consistency: skipped: cannot mount a loop device here (needs root and /dev/loop*)" >&2
  exit 77
fi
data=$work/disk/data
mkdir -p "$data"
# The store made once before play, so the lock holder has a database to lock.
"$game" --headless --frames 2 --data-dir "$data" >/dev/null 2>&1
sync
if [ "$locked" = 1 ]; then
  sqlite3 "$data/prefs.sqlite" >/dev/null 2>&1 <<SQL &
PRAGMA busy_timeout = 10000;
BEGIN IMMEDIATE;
INSERT OR REPLACE INTO prefs VALUES ('Holder', 1);
.shell sleep 100000
SQL
  holder=$!
  sleep 0.5
fi

"$game" --headless --autoplay --skill 0.9 --seed 1 --runs 100000 --data-dir "$data" \
  --trace "$work/trace.jsonl" >"$work/game.txt" 2>&1 &
game_pid=$!
sleep 1

# The last apple count on a whole line of the trace.
last_apples() {
  grep -a '"key":"NumberOfApples"' "$1" | grep -a '}$' | tail -1 | sed -E 's/.*"value":([0-9-]+).*/\1/'
}

failures=0
for i in $(seq 1 "$copies"); do
  sleep "0.$((RANDOM % 9 + 1))"
  cp "$work/trace.jsonl" "$work/trace-before.jsonl"
  expected=$(last_apples "$work/trace-before.jsonl")
  sleep "$(printf '0.%03d' "$sync_ms")"
  # Stopped while the image is read, so the copy is one moment of the disk.
  kill -STOP "$game_pid"
  cp "$work/disk.img" "$work/cut.img"
  kill -CONT "$game_pid"

  mount -o loop "$work/cut.img" "$work/after"
  opened=$("$game" --headless --frames 2 --data-dir "$work/after/data" 2>&1 || echo "exit $?")
  found=$(sqlite3 "$work/after/data/prefs.sqlite" \
    "SELECT value FROM prefs WHERE key = 'NumberOfApples'" 2>&1 || true)
  umount "$work/after"
  verdict=ok
  if echo "$opened" | grep -qE "damaged|cannot use|cannot write|exit "; then
    verdict="did not open cleanly: $(echo "$opened" | grep -E "damaged|cannot|exit " | head -2)"
  elif ! [[ "$found" =~ ^[0-9]+$ ]] || [ "$found" -lt "${expected:-0}" ]; then
    verdict="lost apples"
  fi
  echo "copy $i: traced ${expected:-none} apples ${sync_ms} ms before, the copy holds ${found:-none}: $verdict"
  [ "$verdict" = ok ] || failures=$((failures + 1))
done
# The writer says so once its 5 s wait for the lock runs out.
for _ in $(seq 60); do
  [ "$locked" = 0 ] || grep -q "is failing (database is locked)" "$work/game.txt" && break
  sleep 0.1
done
if [ "$locked" = 1 ] && ! grep -q "is failing (database is locked)" "$work/game.txt"; then
  echo "the game never met the lock: the locked run tested nothing"
  failures=$((failures + 1))
fi
echo "crash-consistency: $copies copies$([ "$locked" = 1 ] && echo " (database locked)"), $failures lost or damaged"
[ "$failures" -eq 0 ]
