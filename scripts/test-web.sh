#!/usr/bin/env bash
# The browser pass: builds the web version, serves it on loopback and plays it in Debian's headless
# Chromium shaped like a phone (tests/web/play_test.mjs, through puppeteer-core from npm). Saves
# docs/screenshots/web-*.png and prints the figures the README's benchmarks quote.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "ok installed"; then
  echo "test-web: installing chromium"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends chromium >/dev/null
fi
if ! command -v npm >/dev/null; then
  echo "test-web: installing npm (for puppeteer-core)"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq --no-install-recommends npm >/dev/null ||
    { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends npm >/dev/null; }
fi
bash scripts/build-web.sh
# The versions the lockfile names, and nothing of Chrome's own: Debian's chromium is driven.
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)

log=$(mktemp)
python3 scripts/web_server.py build-web/game/app assets/promo --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do
  [ -s "$log" ] && break
  sleep 0.1
done
url=$(head -1 "$log")
echo "test-web: playing $url in headless Chromium"
mkdir -p docs/screenshots
node tests/web/play_test.mjs "$url" docs/screenshots
echo "test-web: passed"
