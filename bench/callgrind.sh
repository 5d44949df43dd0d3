#!/usr/bin/env bash
# Instructions per loop frame of the headless machine, counted by valgrind's
# callgrind (independent of machine load): intro-capture, without --out, runs
# the show twice per detail level, ending it with Escape after loop frame 200
# and after loop frame 200 + 1213 (one whole cycle of the eight transitions and
# their rests); the difference of the two counts over 1213 is the cost of an
# average loop frame, start-up and fades cancelled. The same difference of the
# inclusive counts gives the stages.
# Usage: bench/callgrind.sh [INTRO_CAPTURE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
capture=${1:-$root/build/ci/platform/headless/intro-capture}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cycle=1213
short=$((128 + 200))
long=$((short + cycle))
stages=(renderScroller presentBand drawScaledGlyph windowFrame composeWindow renderPage cycleFrame
  cycleTick)

# run NAME KEYS: callgrind over intro-capture; leaves NAME.total and NAME.<stage>.
run() {
  valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" \
    "$capture" --keys "$2" > /dev/null 2> "$work/$1.log"
  callgrind_annotate --auto=no --inclusive=yes --threshold=100 "$work/$1.out" > "$work/$1.txt" 2>/dev/null
  grep -m1 'PROGRAM TOTALS' "$work/$1.txt" | awk '{gsub(",","",$1); print $1}' > "$work/$1.total"
  for s in "${stages[@]}"; do
    awk -v f=":$s(" 'index($0, f) {gsub(",","",$1); print $1; exit}' "$work/$1.txt" > "$work/$1.$s"
  done
  # The C library's memset, memcpy and memmove on their own (valgrind shows
  # their rep-prefixed forms one instruction per byte).
  callgrind_annotate --auto=no --threshold=100 "$work/$1.out" 2>/dev/null |
    awk '/:_*mem(set|cpy|move)/ {gsub(",","",$1); s += $1} END {print s + 0}' > "$work/$1.libc"
}

printf '%-24s %12s\n' "instructions per frame" "average"
for level in 3 2 1 0; do
  key=$((49 + level)) # "1" is level 0
  if ((level == 3)); then pre=""; else pre="0:$key,"; fi
  run a "${pre}$short:27"
  run b "${pre}$long:27"
  a=$(cat "$work/a.total"); b=$(cat "$work/b.total")
  printf '%-24s %12d\n' "level $level loop frame" $(((b - a) / cycle))
  if ((level == 3 || level == 1)); then
    for s in "${stages[@]}"; do
      sa=$(cat "$work/a.$s"); sb=$(cat "$work/b.$s")
      [[ -n "$sa" && -n "$sb" ]] && printf '  %-22s %12d\n' "$s" $(((sb - sa) / cycle))
    done
    sa=$(cat "$work/a.libc"); sb=$(cat "$work/b.libc")
    printf '  %-22s %12d\n' "memset/memcpy (libc)" $(((sb - sa) / cycle))
  fi
done
