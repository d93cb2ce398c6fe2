#!/usr/bin/env bash
# Serves the web build (build/web, or the folder given) on 127.0.0.1 as a static web server
# would, and as the page needs: the right types (WebAssembly streams only as
# application/wasm, a service worker registers only as JavaScript), the worker from the
# page's own folder so that its scope is that folder, compressed with gzip where the browser
# takes it, nothing cached by the browser (the worker keeps what plays offline). Nothing
# outside the folder is served: a path with a ".." part is refused; links inside it are
# followed. The one server of the page, for people and for the browser tests alike.
# Prints its address once it listens (port 0: a free one), then a line for each request
# ("GET /page.js 200"); Ctrl-C stops it.
# Usage: scripts/serve-web.sh [FOLDER] [PORT]   (port 8207 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$root/build/web}
port=${2:-8207}
[ -f "$folder/index.html" ] || { echo "serve-web: no page in $folder; run scripts/build-web.sh" >&2; exit 1; }
exec python3 -u - "$folder" "$port" <<'PY'
import functools, gzip, http.server, os, sys, urllib.parse

folder, port = sys.argv[1], int(sys.argv[2])
compressed = {}  # (path, mtime, size): the gzip bytes, made once a release


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".css": "text/css", ".mp3": "audio/mpeg", ".png": "image/png",
                      ".html": "text/html; charset=utf-8", ".txt": "text/plain; charset=utf-8"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        # The handler drops ".." parts itself; a request with one is refused outright.
        parts = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).split("/")
        if any(part == ".." or "\\" in part or "\0" in part for part in parts):
            self.send_error(404)
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        if (path.endswith(".mp3") or "gzip" not in self.headers.get("Accept-Encoding", "")
                or not os.path.isfile(path)):
            return super().send_head()
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        if key not in compressed:
            with open(path, "rb") as f:
                compressed[key] = gzip.compress(f.read(), 6)
        body = compressed[key]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Body(body)

    def log_request(self, code="-", size="-"):
        print(f"{self.command} {urllib.parse.urlsplit(self.path).path} {code}")

    def log_message(self, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except (ConnectionResetError, BrokenPipeError):
            pass  # the browser went away mid-answer: a closed tab, not a fault


class _Body:
    def __init__(self, data):
        self.data = data
    def read(self, *args):
        data, self.data = self.data, b""
        return data
    def close(self):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                         functools.partial(Handler, directory=folder))
print(f"serve-web: http://127.0.0.1:{server.server_address[1]}/")
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
