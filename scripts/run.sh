#!/usr/bin/env bash
# Installs what is missing, builds and starts the intro.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake --preset default -S "$root" >/dev/null
cmake --build --preset default
build="$root/build/default"
if [[ -x "$build/platform/sdl/intro" && ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) ]]; then
  exec "$build/platform/sdl/intro" "$@"
fi
out="$root/out/frames"
echo "No display: recording the show headless into $out (Escape typed after frame 1000)." >&2
rm -rf "$out" && mkdir -p "$out"
"$build/platform/headless/intro-capture" --out "$out" --keys "1000:27"
echo "Frames written to $out (frame-000001.png ...)." >&2
