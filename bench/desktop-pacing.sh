#!/usr/bin/env bash
# The desktop window's pacing, measured under an Xvfb of its own: the loop
# frames per second and the CPU time of intro at detail levels 0 and 1 with
# the period speed (the default), at level 1 with --speed max (the window as
# it was before the period speed: unthrottled), and at level 3 (paced by the
# retrace) for comparison. Each run types its level's key during the fades,
# holds the frame loop for SECONDS (default 10) and ends with Escape; the
# figures are intro --stats' own (loop frames: over the unpaced stretches;
# CPU: the whole run, fades included).
# Usage: bench/desktop-pacing.sh [INTRO] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
intro=${1:-$root/build/ci/platform/sdl/intro}
seconds=${2:-10}
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "desktop-pacing: $tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2> /dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")

# run NAME KEY [OPTIONS...]: one run at the level KEY chooses.
run() {
  local name=$1 key=$2
  shift 2
  "$intro" --stats "$@" > /dev/null 2> "$work/$name.err" &
  local pid=$! window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name 'QEX intro' 2> /dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "desktop-pacing: no window" >&2; kill "$pid"; exit 1; }
  xdotool key --window "$window" "$key"
  sleep $((3 + seconds)) # the fades take 2.7 s
  xdotool key --window "$window" Escape
  wait "$pid"
  local loop cpu
  loop=$(sed -n 's/^unpaced loop frames: .*(\(.*\) per second)$/\1/p' "$work/$name.err")
  cpu=$(sed -n 's/^cpu: .*(\(.*\) %)$/\1/p' "$work/$name.err")
  printf '%-34s %22s %8s\n' "$name" "${loop:--}" "$cpu"
}

printf '%-34s %22s %8s\n' "run" "loop frames per second" "CPU %"
run "level 3 (retrace)" 4
run "level 1, period speed" 2
run "level 0, period speed" 1
run "level 1, --speed max" 2 --speed max
run "level 0, --speed max" 1 --speed max
