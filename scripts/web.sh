#!/usr/bin/env bash
# Installs what is missing (scripts/packages-web.txt), builds the web page (the
# web preset) and serves it on 127.0.0.1; prints the address to open. Ctrl+C
# stops the server.
#   scripts/web.sh [PORT]      (default 8070; 0 picks a free one)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8070}
if [[ ! "$port" =~ ^[0-9]+$ ]] || ((port > 65535)); then
  echo "web.sh: the port '$port' is not a number from 0 to 65535" >&2
  exit 2
fi
"$root/scripts/install-deps.sh" --for "building and serving the web page" "$root/scripts/packages-web.txt"
cd "$root"
[[ -f build/web/build.ninja ]] || cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
page=build/web/platform/web/page
if grep -q '<meta property="og:image" content="preview.png">' "$page/intro.html"; then
  echo "web.sh: shared links get no preview picture from this build: the preview tags name" \
       "preview.png relative to the page; for the page's public place, build it with" \
       "cmake --preset web -DINTRO_WEB_ADDRESS=https://example.org/intro/" >&2
fi
exec python3 -u - "$page" "$port" <<'PY'
import functools, http.server, sys
folder, port = sys.argv[1], int(sys.argv[2])
http.server.SimpleHTTPRequestHandler.extensions_map[".webmanifest"] = "application/manifest+json"
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as error:
    sys.exit(f"web.sh: cannot serve on 127.0.0.1:{port}: {error.strerror}")
print(f"The show: http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
