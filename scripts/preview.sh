#!/usr/bin/env bash
# Makes the README's pictures from the show itself, recorded by intro-capture:
#   docs/images/show-preview.gif  the first 180 loop frames (page 0 coming in,
#                                 the scroller, the colour cycle's first glide)
#                                 at 35 frames a second (every second frame,
#                                 as intro-capture --video writes a GIF),
#                                 320 x 240 (the show's 4:3), 64 colours;
#   docs/images/show-frame.png    loop frame 102 (recorded frame 230), the page
#                                 resting, at 640 x 480.
# Needs the build of ./scripts/run.sh (or builds it) and ffmpeg.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --preset default -S "$root" -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default --target intro-capture >/dev/null
capture="$root/build/default/platform/headless/intro-capture"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first_loop_frame=129 # recorded frames 1-128: the text-screen fade and the fade-in
"$capture" --out "$work" --frames $((first_loop_frame + 179)) >/dev/null 2>&1
images="$root/docs/images"
ffmpeg -v error -y -framerate 125875/1796 -start_number $first_loop_frame -i "$work/frame-%06d.png" \
  -vf "scale=320:240:flags=neighbor,fps=125875/3592,split[a][b];[a]palettegen=max_colors=64:stats_mode=full[p];[b][p]paletteuse=dither=none:diff_mode=rectangle" \
  -loop 0 "$work/show-preview.gif"
ffmpeg -v error -y -i "$work/frame-000230.png" -vf scale=640:480:flags=neighbor "$work/show-frame.png"
mv "$work/show-preview.gif" "$work/show-frame.png" "$images/"
ls -l "$images/show-preview.gif" "$images/show-frame.png"
