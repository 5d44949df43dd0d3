#!/usr/bin/env bash
# Installs what building and running the intro needs (scripts/packages-run.txt),
# builds intro and intro-capture, and starts the intro in a window. With no
# display it writes one whole pass of the show to out/show.mp4 instead.
# Options are passed to intro (see intro --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --for "building and running the intro" "$root/scripts/packages-run.txt"
cmake --preset default -S "$root" -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default --target intro intro-capture
build="$root/build/default"
capture="$build/platform/headless/intro-capture"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  # Exit code 3: the display named could not be opened after all.
  status=0
  "$build/platform/sdl/intro" "$@" || status=$?
  [[ $status -ne 3 ]] && exit $status
fi
# No display: one whole pass of the show (every message page and the whole
# scroll text, then Escape; intro-capture --help says where that is) as a video.
out="$root/out"
video="$out/show.mp4"
mkdir -p "$out"
if [[ -f "$video" && "$video" -nt "$capture" ]]; then
  echo "No display found; the show is already in $video." >&2
else
  echo "No display found: rendering one whole pass of the show headless to $video." >&2
  "$capture" --pass --video "$video" >/dev/null
fi
seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$video" | awk '{ printf "%.1f", $1 }')
echo "The show is in $video: one whole pass, $seconds s (1280x960, 70.086 frames per second)." >&2
echo "Watch it with any video player, for example: ffplay \"$video\" or mpv \"$video\"" >&2
