#!/usr/bin/env bash
# The browser pass: builds the web version, serves it on loopback and plays it in Debian's headless
# Chromium shaped like a phone (tests/web/play_test.mjs, through puppeteer-core from npm). Saves
# docs/screenshots/web-*.png and prints the figures the README's benchmarks quote.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web-page.sh
web_page_prepare
web_page_serve
echo "test-web: playing $web_url in headless Chromium"
mkdir -p docs/screenshots
node tests/web/play_test.mjs "$web_url" docs/screenshots
echo "test-web: passed"
