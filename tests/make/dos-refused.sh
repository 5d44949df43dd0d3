#!/usr/bin/env bash
# INTRO.COM refuses a damaged intro before the show: the player with a block
# cut short, a bit flipped, another format version, or none at all prints one
# line and ends with exit code 1, in DOSBox with no display. One DOSBox run
# takes every case (a batch file runs each program, its output redirected).
# Usage: dos-refused.sh PLAYER.COM OWN.intro
# Exit 77 (skipped) when DOSBox is not installed.
set -euo pipefail
player=$1
intro=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v dosbox >/dev/null || { echo "SKIP: dosbox is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/home"

# NAME what-is-printed, the program made by python from the player and the block.
python3 - "$player" "$intro" "$work/c" <<'PY'
import sys, zlib
player, intro, out = sys.argv[1:4]
p = open(player, 'rb').read()
b = bytearray(open(intro, 'rb').read())
def sealed(x):
    x = bytearray(x)
    x[16:20] = zlib.adler32(bytes(x[20:])).to_bytes(4, 'little')
    return bytes(x)
flipped = bytearray(b); flipped[len(b) // 2] ^= 1
version = bytearray(b); version[8] = 2
scroll = bytearray(b)
at = int.from_bytes(b[36:40], 'little'); scroll[at + 30] = 200
cases = {'CUT': p + bytes(b[:-200]), 'FLIP': p + bytes(flipped), 'VERSION': p + sealed(version),
         'NONE': p, 'SCROLL': p + sealed(scroll)}
for name, data in cases.items():
    open(f'{out}/{name}.COM', 'wb').write(data)
PY
declare -A expected=(
  [CUT]="INTRO.COM: the packed intro is damaged (its checksum does not match)."
  [FLIP]="INTRO.COM: the packed intro is damaged (its checksum does not match)."
  [VERSION]="INTRO.COM: a packed intro of a format version this player does not know."
  [NONE]="INTRO.COM: not a packed intro (no intro header)."
  [SCROLL]="INTRO.COM: the packed intro's scroll text is damaged."
)
{
  printf '%s\r\n' '@echo off'
  for name in "${!expected[@]}"; do
    printf '%s\r\n' "$name.COM > $name.TXT" "if errorlevel 1 goto ${name}1" "echo 0> $name.RC" \
      "goto ${name}2" ":${name}1" "echo 1> $name.RC" ":${name}2"
  done
} > "$work/c/RUN.BAT"
"$here/../../scripts/lib/dosbox-conf.sh" "$work" > "$work/dosbox.conf"
HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 120 dosbox -conf "$work/dosbox.conf" -c "mount c $work/c" -c "c:" -c "call RUN.BAT" \
  -c "exit" > "$work/dosbox.log" 2>&1 || { cat "$work/dosbox.log"; echo "FAIL: DOSBox did not end"; exit 1; }
status=0
for name in "${!expected[@]}"; do
  rc=$(tr -d '\r\n' < "$work/c/$name.RC" 2>/dev/null || echo none)
  text=$(tr -d '\r\n' < "$work/c/$name.TXT" 2>/dev/null || echo none)
  if [[ $rc != 1 || $text != "${expected[$name]}" ]]; then
    echo "FAIL: $name: exit code $rc, printed '$text', expected 1 and '${expected[$name]}'"
    status=1
  else
    echo "ok: $name: $text (exit code 1)"
  fi
done
exit $status
