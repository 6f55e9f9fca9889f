# Sourced by the browser scripts (test-web.sh, bench-web.sh): what driving the page needs, and the
# page served on loopback.

# Debian's chromium and npm, puppeteer-core at the lockfile's version, and the built page.
web_page_prepare() {
  bash scripts/setup.sh browser
  bash scripts/build-web.sh
  # The versions the lockfile names, and nothing of Chrome's own: Debian's chromium is driven.
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
}

# Serves the page on a free loopback port until the calling script exits; sets web_url.
web_page_serve() {
  local log
  log=$(mktemp)
  python3 scripts/web_server.py build-web/game/app assets/promo --port 0 >"$log" 2>&1 &
  web_server_pid=$!
  web_server_log=$log
  trap 'kill "$web_server_pid" 2>/dev/null || true; rm -f "$web_server_log"' EXIT
  for _ in $(seq 50); do
    [ -s "$log" ] && break
    sleep 0.1
  done
  web_url=$(head -1 "$log")
}
