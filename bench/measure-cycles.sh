#!/usr/bin/env bash
# The DOS program's speed in DOSBox at "cycles=fixed N", over whole passes of
# the show, with the benchmark builds (platform/dos/test/bench*/INTRO.COM):
# from the end of the first transition, one pass of the message window per
# detail level (30 transitions and the rests before them: every message entry
# rendered once, every record run), each timed against the BIOS tick, and the
# work of every loop frame (the time from one key check to the next, without
# the retrace wait) timed with the PIT. DOSBox charges about one cycle per
# instruction and N cycles per emulated millisecond, so a frame's work in
# cycles is its microseconds x N / 1000. DOSBox runs in real time, but the
# counts are of emulated time: host load does not bias them.
#
# Usage:
#   measure-cycles.sh report N [PROGRAM]   levels 3, 2, 1, 0 (bench build):
#       loop frames per second, frame work median / mean / worst (in us and
#       cycles) and the loop frame that was worst
#   measure-cycles.sh lowest [LOW] [HIGH] [PROGRAM]  the lowest N (a binary search in
#       steps of 250) at which no level-3 frame of a whole pass outlasts a
#       retrace period and the pass keeps 70 frames a second (bench3 build)
#   measure-cycles.sh table N...           frames per second at levels 3 and 1
#       at each N (bench31 build), two DOSBox runs at a time
# A whole pass at level 3 lasts about 70 s at 70 frames a second.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds=${INTRO_BUILD_DIR:-$root/build/ci}/platform/dos/test
# One retrace period: 1 / 70.086 s.
period_us=14268

# run N PROGRAM -> the program's report lines ("level L: loop frames F in
# ticks T, work us median M mean A worst W at loop frame X (...)").
run() {
  local work
  work=$(mktemp -d)
  mkdir -p "$work/c" "$work/home"
  cp "$2" "$work/c/INTRO.COM"
  printf '%s\r\n' '@echo off' 'INTRO.COM > OUT.TXT' > "$work/c/RUN.BAT"
  "$root/scripts/lib/dosbox-conf.sh" "$work" "$1" > "$work/dosbox.conf"
  HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 3600 dosbox \
    -conf "$work/dosbox.conf" -c "mount c $work/c" -c "c:" -c "call RUN.BAT" -c "exit" \
    > /dev/null 2>&1 || true
  tr -d '\r' < "$work/c/OUT.TXT" 2>/dev/null | grep '^level ' || true
  rm -rf "$work"
}

# describe N < report lines -> one readable line per level.
describe() {
  python3 -c '
import re, sys
n = int(sys.argv[1])
# The pass timed by the PIT (1,193,182 Hz), waits included: the frame rate to
# a thousandth, where one frame lost in a pass shows.
def pit(line, frames):
    m = re.search(r"PIT clocks (\d+)", line)
    return f"; by the PIT {frames * 1193182 / int(m[1]):.3f} frames/s" if m else ""
for line in sys.stdin:
    m = re.match(r"level (\d): loop frames (\d+) in ticks (\d+), work us median (\d+) "
                 r"mean (\d+) worst (\d+) at loop frame (\d+)", line)
    if m:
        lv, f, t, med, mean, worst, at = map(int, m.groups())
        print(f"cycles=fixed {n} level {lv}: {f} loop frames in {t} ticks = "
              f"{f * 18.2065 / t:.2f} frames/s; frame work median {med} us "
              f"({med * n // 1000} cycles), mean {mean} us ({mean * n // 1000}), "
              f"worst {worst} us ({worst * n // 1000}) at loop frame {at}" + pit(line, f))
' "$1"
}

# holds N: every level-3 frame within a retrace period, 70 frames a second.
holds() {
  local line
  line=$(run "$1" "$program")
  describe "$1" <<<"$line" >&2
  [[ "$line" =~ loop\ frames\ ([0-9]+)\ in\ ticks\ ([0-9]+),.*worst\ ([0-9]+) ]] || return 1
  # 70.0 frames a second or more (the count is good to a tick of the ~1,300)
  # and no frame's work longer than one period.
  ((BASH_REMATCH[1] * 182065 >= 700000 * BASH_REMATCH[2] && BASH_REMATCH[3] < period_us))
}

case ${1:-} in
  report)
    (($# >= 2)) || { echo "usage: $0 report N [PROGRAM]" >&2; exit 2; }
    run "$2" "${3:-$builds/bench/INTRO.COM}" | describe "$2"
    ;;
  lowest)
    low=${2:-1000}
    high=${3:-20000}
    program=${4:-$builds/bench3/INTRO.COM}
    holds "$high" || { echo "the show does not hold 70 fps even at $high cycles"; exit 1; }
    while ((high - low > 250)); do
      mid=$(((low + high) / 2 / 250 * 250))
      if holds "$mid"; then high=$mid; else low=$mid; fi
    done
    echo "lowest cycles=fixed at which every level-3 frame of a whole pass holds 70 fps: $high"
    ;;
  table)
    shift
    (($# >= 1)) || { echo "usage: $0 table N..." >&2; exit 2; }
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
    running=0
    for n in "$@"; do
      run "$n" "$builds/bench31/INTRO.COM" > "$out/$n" &
      running=$((running + 1))
      if ((running == 2)); then wait -n; running=$((running - 1)); fi
    done
    wait
    echo "| cycles=fixed | level 3 frames/s | level 1 frames/s | level 3 worst frame (cycles) |"
    echo "|---:|---:|---:|---:|"
    for n in "$@"; do
      describe "$n" < "$out/$n" >&2
    done
    for n in "$@"; do
      describe "$n" < "$out/$n" | python3 -c '
import re, sys
fps, worst = {}, {}
for line in sys.stdin:
    m = re.match(r".* level (\d): .* = ([\d.]+) frames/s;.* worst \d+ us \((\d+)\)", line)
    if m:
        fps[m[1]], worst[m[1]] = m[2], m[3]
l3, l1, w3 = fps.get("3", "-"), fps.get("1", "-"), worst.get("3", "-")
print(f"| {sys.argv[1]} | {l3} | {l1} | {w3} |")
' "$n"
    done
    ;;
  *)
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit 2
    ;;
esac
