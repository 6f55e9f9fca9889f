#!/usr/bin/env python3
"""Serves the web build: the page, its .js, .wasm and data, compressed, with the cross-origin
isolation headers wasm threads need, and the sample promotion catalogue under /promo/.

web_server.py SITE PROMO [--host 127.0.0.1] [--port 8080]; port 0 picks a free one. The first line
printed is the page's address."""
import argparse
import gzip
import http.server
import mimetypes
import os
import sys
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html",
         ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png"}
COMPRESSED = {".wasm", ".js", ".data", ".html", ".json"}
BASE_PLACEHOLDER = b"{{base}}"


class Site:
    def __init__(self, site, promo):
        self.roots = {"/promo/": promo, "/": site}
        self.cache = {}  # path -> (mtime, raw, gzipped)
        self.lock = threading.Lock()

    def find(self, url_path):
        """The file behind a request path, or None: only plain names inside the two folders."""
        for prefix, root in self.roots.items():
            if not url_path.startswith(prefix):
                continue
            name = url_path[len(prefix):] or "plankrun.html"
            if "/" in name or name.startswith(".") or "\\" in name:
                return None
            path = os.path.join(root, name)
            return path if os.path.isfile(path) else None
        return None

    def body(self, path):
        mtime = os.stat(path).st_mtime_ns
        with self.lock:
            hit = self.cache.get(path)
            if hit and hit[0] == mtime:
                return hit[1], hit[2]
        with open(path, "rb") as f:
            raw = f.read()
        packed = None
        if os.path.splitext(path)[1] in COMPRESSED:
            packed = gzip.compress(raw, compresslevel=9, mtime=0)
        with self.lock:
            self.cache[path] = (mtime, raw, packed)
        return raw, packed


def handler_for(site):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self.send(head_only=False)

        def do_HEAD(self):
            self.send(head_only=True)

        def send(self, head_only):
            url_path = self.path.split("?", 1)[0].split("#", 1)[0]
            path = site.find(url_path)
            if path is None:
                self.send_response(404)
                self.isolation_headers()
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            raw, packed = site.body(path)
            if url_path.startswith("/promo/") and path.endswith(".json"):
                # The catalogue names its pictures relative to where it is served: this origin.
                base = ("http://" + self.headers.get("Host", "127.0.0.1") + "/promo").encode()
                raw = raw.replace(BASE_PLACEHOLDER, base)
                packed = gzip.compress(raw, mtime=0)
            ext = os.path.splitext(path)[1]
            gz = packed is not None and "gzip" in self.headers.get("Accept-Encoding", "")
            data = packed if gz else raw
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext) or mimetypes.guess_type(path)[0]
                             or "application/octet-stream")
            if gz:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(data)))
            # A new build is picked up on reload; the browser revalidates every time.
            self.send_header("Cache-Control", "no-cache")
            self.isolation_headers()
            self.end_headers()
            if not head_only:
                self.wfile.write(data)

        def isolation_headers(self):
            # Shared memory (wasm threads) is only given to a cross-origin isolated page.
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")

        def log_message(self, fmt, *args):
            if os.environ.get("PLANKRUN_WEB_LOG"):
                sys.stderr.write("web_server: " + fmt % args + "\n")

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("promo")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer((args.host, args.port),
                                             handler_for(Site(args.site, args.promo)))
    server.daemon_threads = True
    host, port = server.server_address[:2]
    shown = "127.0.0.1" if host in ("0.0.0.0", "") else host
    print(f"http://{shown}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
