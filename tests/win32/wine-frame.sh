#!/usr/bin/env bash
# A frozen frame of intro-test.exe under Wine against intro-capture's frame of
# the same key script, every pixel through the capture's palette (its PLTE).
# The test build stands still at recorded frame FREEZE and says where its
# client area is; at --scale 5 the client area is 1600 x 1200 and every
# mode-13h pixel is a block of 5 x 6, so ImageMagick's -sample of the capture
# gives the picture the window must show (for the text screen's 720 x 400 too:
# -sample takes the source pixel under each pixel's centre, as intro.exe does).
# Then F12 on the frozen frame: the screenshot (through the Windows Imaging
# Component, into a --shots folder that does not exist yet) must be the
# capture's PNG of that frame, pixel index for pixel index and all 256
# palette entries (FRAME_COMPARE; the file's bytes are WIC's own).
# Usage: wine-frame.sh PROGRAM KEYS FREEZE INTRO_CAPTURE PREFIX KEEP_DIR FRAME_COMPARE
# KEYS: a key script as intro-capture takes it ("160:27"), or "".
# KEEP_DIR receives both pictures when they differ.
set -euo pipefail
program=$1
keys=$2
freeze=$3
capture=$4
prefix=$5
keep=$6
frame_compare=$7
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-common.sh"
XVFB_SCREEN=1700x1300x24
wine_session "$prefix"

key_args=()
[[ -n "$keys" ]] && key_args=(--keys "$keys")
expected=$(capture_frame "$capture" "$keys" "$freeze" "$work/headless")
convert "$expected" -sample '1600x1200!' "$work/expected.png"

shots=$work/shots/wine # its parent is missing too
wine "$program" --no-settings --scale 5 "${key_args[@]}" --freeze "$freeze" --shots "$shots" \
  > "$work/out.txt" 2> "$work/err.txt" &
program_pid=$!
line=""
for _ in $(seq 600); do
  line=$(grep -a -m1 '^frozen at frame' "$work/out.txt" || true)
  [[ -n "$line" ]] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n "$line" ]] || { cat "$work/err.txt"; echo "FAIL: the test build did not reach frame $freeze"; exit 1; }
read -r x y w h <<< "$(sed -E 's/.*client area (-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+).*/\1 \2 \3 \4/' <<< "$line")"
[[ "$w" == 1600 && "$h" == 1200 ]] || { echo "FAIL: client area ${w}x$h, not 1600x1200"; exit 1; }

# The frame stands still: what the X server shows may lag the last drawing
# (by seconds on a busy machine), so shoot again, for up to 60 s, before
# calling it a difference.
differ=""
shot=0
while ((shot < 600)); do
  shot=$((shot + 1))
  import -window root -crop "1600x1200+$x+$y" +repage "$work/shot.png"
  differ=$(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1 || true)
  [[ "$differ" == 0 ]] && break
  sleep 0.1
done
if [[ "$differ" != 0 ]]; then
  mkdir -p "$keep"
  cp "$expected" "$keep/expected-$freeze.png"
  cp "$work/shot.png" "$keep/wine-$freeze.png"
  echo "FAIL: frame $freeze under Wine differs from intro-capture's in $differ pixels (both kept in $keep)"
  exit 1
fi
echo "ok: frame $freeze under Wine equals intro-capture's, client area at $x,$y (shot $shot)"

# The screenshot key on the frozen frame.
screenshot=$(printf '%s/intro-%06d.png' "$shots" "$freeze")
# Sent again until reported (a key can find the window without the focus),
# for up to 60 s.
for _ in $(seq 120); do
  xdotool key F12
  for _ in $(seq 5); do
    grep -aq '^intro: screenshot' "$work/err.txt" && break 2
    sleep 0.1
  done
done
# (standard error is in text mode: CR LF)
tr -d '\r' < "$work/err.txt" | grep -aq "^intro: screenshot .*/intro-$(printf %06d "$freeze").png'\?$" ||
  { cat "$work/err.txt"; echo "FAIL: F12 reported no screenshot of frame $freeze"; exit 1; }
[[ -f "$screenshot" ]] || { ls -lR "$work/shots" || true; echo "FAIL: no $screenshot"; exit 1; }
if ! "$frame_compare" "$expected" "$screenshot"; then
  mkdir -p "$keep"
  cp "$expected" "$keep/expected-$freeze.png"
  cp "$screenshot" "$keep/screenshot-$freeze.png"
  echo "FAIL: the screenshot of frame $freeze is not intro-capture's frame (both kept in $keep)"
  exit 1
fi
! ls "$shots" | grep -q partial || { ls -l "$shots"; echo "FAIL: a partial file is left"; exit 1; }
echo "ok: F12 wrote frame $freeze as intro-capture's PNG (pixels and palette), $(stat -c %s "$screenshot") bytes"
