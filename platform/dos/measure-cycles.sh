#!/usr/bin/env bash
# Finds the lowest DOSBox "cycles=fixed N" at which the show holds 70 frames a
# second in the frame loop at detail level 3, with the benchmark build
# (platform/dos/test/bench/INTRO.COM): it counts loop frames for 91 BIOS ticks
# (5.0 s at 18.2065 ticks a second), where 70.086 frames a second give 350.
# Usage: measure-cycles.sh [BENCH_PROGRAM] [LOW] [HIGH]   (a binary search in
# steps of 250 cycles; each run takes about 10 s of real time)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:-$root/build/ci/platform/dos/test/bench/INTRO.COM}
low=${2:-1000}
high=${3:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/home"
cp "$program" "$work/c/INTRO.COM"
printf '%s\r\n' '@echo off' 'INTRO.COM > OUT.TXT' > "$work/c/RUN.BAT"

# Loop frames counted in 91 ticks at the given cycles.
frames_at() {
  "$root/tests/dos/dosbox.conf.sh" "$work" "$1" > "$work/dosbox.conf"
  rm -f "$work/c/OUT.TXT"
  HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox \
    -conf "$work/dosbox.conf" -c "mount c $work/c" -c "c:" -c "call RUN.BAT" -c "exit" \
    > /dev/null 2>&1
  tail -1 "$work/c/OUT.TXT" | tr -d '\r' >&2
  sed -n 's/.*loop frames \([0-9]*\) in ticks \([0-9]*\).*/\1/p' "$work/c/OUT.TXT"
}

# 91 ticks of 65536 / 1193182 s at 25.175 MHz / (800 x 449) frames a second,
# less one frame for where the count starts.
needed=349
holds() {
  local frames
  frames=$(frames_at "$1")
  echo "cycles=fixed $1: $frames loop frames in 91 ticks ($((frames * 182065 / 910000)) fps)" >&2
  ((frames >= needed))
}
holds "$high" || { echo "the show does not hold 70 fps even at $high cycles"; exit 1; }
while ((high - low > 250)); do
  mid=$(( (low + high) / 2 / 250 * 250 ))
  if holds "$mid"; then high=$mid; else low=$mid; fi
done
echo "lowest cycles=fixed that holds 70 fps at level 3: $high"
