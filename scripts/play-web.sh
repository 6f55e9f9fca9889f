#!/usr/bin/env bash
# Builds the web version and serves it until Ctrl-C, printing the address to open.
# play-web.sh [--bind ADDRESS] [--port N]: 127.0.0.1:8080 by default; --bind 0.0.0.0 lets a phone
# on the same network open http://<this machine's address>:8080/ (the page's options go in its
# address, e.g. ?seed=3&trace).
set -euo pipefail
cd "$(dirname "$0")/.."
host=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
  case $1 in
    --bind) host=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    *) echo "usage: play-web.sh [--bind ADDRESS] [--port N]" >&2; exit 2 ;;
  esac
done
bash scripts/build-web.sh
echo "play-web: serving build-web/game/app on $host:$port (Ctrl-C stops)"
exec python3 scripts/web_server.py build-web/game/app assets/promo --host "$host" --port "$port"
