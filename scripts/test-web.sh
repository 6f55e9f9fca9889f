#!/usr/bin/env bash
# The browser pass: builds the web version, serves it on loopback and plays it in Debian's headless
# Chromium shaped like a phone (tests/web/play_test.mjs, through puppeteer-core from npm). Saves
# its screenshots (web-*.png) in out/web-screenshots, or in PLANKRUN_WEB_SHOTS (docs/screenshots
# to refresh the README's), and prints the figures the README's benchmarks quote.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web-page.sh
web_page_prepare
web_page_serve
echo "test-web: playing $web_url in headless Chromium"
shots="${PLANKRUN_WEB_SHOTS:-out/web-screenshots}"
mkdir -p "$shots"
node tests/web/play_test.mjs "$web_url" "$shots"
echo "test-web: screenshots in $shots"
echo "test-web: passed"
