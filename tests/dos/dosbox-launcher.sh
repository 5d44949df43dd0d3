#!/usr/bin/env bash
# scripts/dosbox.sh as a user starts it, under Xvfb: DOSBox opens at the fixed
# cycle setting with the aspect corrected (mode 13h shown 960 x 720), the show
# runs, and Escape ends it and closes DOSBox.
# Usage: dosbox-launcher.sh SOURCE_DIR INTRO.COM. Exit 77 (skipped) without
# DOSBox, Xvfb or xdotool.
set -euo pipefail
source_dir=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/dosbox-common.sh"
dosbox_x_session

start_launcher() {
  HOME="$work" SDL_AUDIODRIVER=dummy INTRO_DOS_PROGRAM="$program" INTRO_DOS_OUT="$work/out" \
    "$source_dir/scripts/dosbox.sh" > "$work/dosbox.log" 2>&1 &
  dosbox_pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name '^DOSBox' 2>/dev/null | head -1 || true)
    if [[ -n "$window" ]] &&
       xdotool getwindowgeometry "$window" 2>/dev/null | grep -q 'Geometry: 960x720'; then
      return 0
    fi
    window=""
    kill -0 "$dosbox_pid" 2>/dev/null || return 1
    # No X display after all: SDL fell back to a text-terminal driver.
    grep -q -i "can't init sdl\|caca" "$work/dosbox.log" && return 1
    sleep 0.1
  done
  return 1
}
# DOSBox now and then fails to open a display that answers (seen with many
# X servers starting at once, as in dosbox-frame.sh): try again.
for attempt in 1 2 3 4 5; do
  start_launcher && break
  echo "DOSBox attempt $attempt: $(grep -m1 -i "error\|caca" "$work/dosbox.log" | tr -cd '[:print:]' | head -c 200 || echo no window)"
  kill "$dosbox_pid" 2>/dev/null || true
  wait "$dosbox_pid" 2>/dev/null || true
  dosbox_pid=""
  dosbox_retry
done
[[ -n "$window" ]] || { tr -cd '[:print:]\n' < "$work/dosbox.log" | head -c 2000; echo "FAIL: no 960x720 DOSBox window"; exit 1; }
conf="$work/out/dosbox-intro.conf"
grep -q '^cycles=fixed 6000$' "$conf" && grep -q '^aspect=true$' "$conf" &&
  grep -q '^INTRO.COM' "$conf" || { cat "$conf"; echo "FAIL: the configuration"; exit 1; }
cmp "$program" "$work/out/dos/INTRO.COM"

sleep 2
window=$(xdotool search --name '^DOSBox' 2>/dev/null | head -1 || true)
xdotool mousemove --window "$window" 100 100 2>/dev/null
xdotool key Escape 2>/dev/null
dosbox_ended || { echo "FAIL: DOSBox still open after Escape"; exit 1; }
status=0
wait "$dosbox_pid" || status=$?
dosbox_pid=""
[[ $status -eq 0 ]] || { cat "$work/dosbox.log"; echo "FAIL: dosbox.sh exit code $status"; exit 1; }
echo "ok: dosbox.sh showed the show at 960x720 and 6,000 cycles; Escape closed DOSBox"
