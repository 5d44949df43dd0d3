#!/usr/bin/env bash
# Finds the lowest DOSBox "cycles=fixed N" at which the show holds 70 frames a
# second in the frame loop at detail level 3, with the benchmark build
# (platform/dos/test/bench/INTRO.COM): it counts loop frames for 91 BIOS ticks
# (5.0 s at 18.2065 ticks a second), where 70.086 frames a second give 350,
# and times the work of every loop frame with the PIT.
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

# The benchmark's report at the given cycles: loop frames in 91 ticks and
# the worst loop frame's work in microseconds.
report_at() {
  "$root/tests/dos/dosbox.conf.sh" "$work" "$1" > "$work/dosbox.conf"
  rm -f "$work/c/OUT.TXT"
  HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox \
    -conf "$work/dosbox.conf" -c "mount c $work/c" -c "c:" -c "call RUN.BAT" -c "exit" \
    > /dev/null 2>&1 || true
  tail -1 "$work/c/OUT.TXT" 2>/dev/null | tr -d '\r'
}

# The show holds 70 frames a second when no loop frame's work takes longer
# than a retrace period (1 / 70.086 s = 14,268 us: then every retrace wait
# catches the next retrace) and the count agrees: 91 ticks of 65536 / 1193182
# s are 350.3 frames, one less allowed for where the count starts.
holds() {
  local line frames worst
  line=$(report_at "$1")
  echo "cycles=fixed $1: $line" >&2
  [[ "$line" =~ loop\ frames\ ([0-9]+)\ in\ ticks.*worst\ frame\ ([0-9]+)\ us ]] || return 1
  frames=${BASH_REMATCH[1]}
  worst=${BASH_REMATCH[2]}
  ((frames >= 349 && worst < 14268))
}
holds "$high" || { echo "the show does not hold 70 fps even at $high cycles"; exit 1; }
while ((high - low > 250)); do
  mid=$(( (low + high) / 2 / 250 * 250 ))
  if holds "$mid"; then high=$mid; else low=$mid; fi
done
echo "lowest cycles=fixed that holds 70 fps at level 3: $high"
