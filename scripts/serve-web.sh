#!/usr/bin/env bash
# Serves the web build (build/web, or the folder given) on 127.0.0.1 as a static web server
# would: the right types (WebAssembly streams only as application/wasm), compressed with
# gzip where the browser takes it, nothing cached. Prints the address; Ctrl-C stops it.
# Usage: scripts/serve-web.sh [FOLDER] [PORT]   (port 8207 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$root/build/web}
port=${2:-8207}
[ -f "$folder/index.html" ] || { echo "serve-web: no page in $folder; run scripts/build-web.sh" >&2; exit 1; }
echo "serve-web: http://127.0.0.1:$port/"
exec python3 - "$folder" "$port" <<'PY'
import functools, gzip, http.server, os, sys

folder, port = sys.argv[1], int(sys.argv[2])

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".mp3": "audio/mpeg", ".html": "text/html; charset=utf-8"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        compressible = not path.endswith(".mp3")
        if (not compressible or "gzip" not in self.headers.get("Accept-Encoding", "")
                or not os.path.isfile(path)):
            return super().send_head()
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), 6)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Body(body)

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

http.server.ThreadingHTTPServer(("127.0.0.1", port),
    functools.partial(Handler, directory=folder)).serve_forever()
PY
