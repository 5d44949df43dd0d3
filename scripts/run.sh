#!/usr/bin/env bash
# Installs what is missing, builds and starts the intro.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake --preset default -S "$root" >/dev/null
cmake --build --preset default
build="$root/build/default"
if [[ -x "$build/platform/sdl/intro" && ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) ]]; then
  # Exit code 3: the display named could not be opened after all.
  status=0
  "$build/platform/sdl/intro" "$@" || status=$?
  [[ $status -ne 3 ]] && exit $status
fi
# No display: the whole show, without keys but a final Escape, as a video.
out="$root/out"
video="$out/show.mp4"
mkdir -p "$out"
echo "No display found: rendering the show headless to $video (Escape after frame 1400)." >&2
"$build/platform/headless/intro-capture" --keys "1400:27" --video "$video" >/dev/null
echo "The show is in $video (1280x960, 70.086 frames per second)." >&2
echo "Watch it with any video player, for example: ffplay \"$video\" or mpv \"$video\"" >&2
