#!/usr/bin/env bash
# INTRO.COM itself, with the keyboard: DOSBox under Xvfb runs it from a batch
# file; once the show is in mode 13h (the window takes the mode's 320 x 200)
# xdotool types level and speed keys, then Escape. The show must fade out and
# end with exit code 0, its output (redirected to OUT.TXT) exactly the hint.
# Usage: dosbox-keys.sh INTRO.COM. Exit 77 (skipped) when DOSBox, Xvfb or
# xdotool is not installed.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/dosbox-common.sh"
dosbox_x_session

mkdir -p "$work/c" "$work/home"
cp "$program" "$work/c/INTRO.COM"
write_run_bat "$work/c" 'INTRO.COM > OUT.TXT'
"$here/../../scripts/lib/dosbox-conf.sh" "$work" > "$work/dosbox.conf"

start_dosbox() {
  HOME="$work/home" SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" \
    -c "mount c $work/c" -c "c:" -c "call RUN.BAT" -c "exit" > "$work/dosbox.log" 2>&1 &
  dosbox_pid=$!
}
# Mode 13h is up when the window is 320 x 200.
window=""
for attempt in 1 2 3 4 5; do
  start_dosbox
  for _ in $(seq 150); do
    window=$(xdotool search --name '^DOSBox' 2>/dev/null | head -1 || true)
    if [[ -n "$window" ]] &&
       xdotool getwindowgeometry "$window" 2>/dev/null | grep -q 'Geometry: 320x200'; then
      break
    fi
    window=""
    kill -0 "$dosbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n "$window" ]] && break
  # DOSBox now and then fails to open a display that answers: try again.
  echo "DOSBox attempt $attempt: $(grep -m1 -i error "$work/dosbox.log" || echo no 320x200 window)"
  kill "$dosbox_pid" 2>/dev/null || true
  wait "$dosbox_pid" 2>/dev/null || true
  dosbox_pid=""
  rm -f "$work/c/OUT.TXT" "$work/c/RC.TXT"
  dosbox_retry
done
[[ -n "$window" ]] || { cat "$work/dosbox.log"; echo "FAIL: the show never reached mode 13h"; exit 1; }

# Into the loop (the fade-in takes 64 frames), then keys of the command set
# one by one, and Escape.
# The keys go through XTEST to the window under the pointer (the window may
# have been made anew since it was found; there is no window manager).
sleep 2
window=$(xdotool search --name '^DOSBox' 2>/dev/null | head -1 || true)
xdotool mousemove --window "$window" 100 100 2>/dev/null
for key in 1 2 3 4 plus minus space Return; do
  xdotool key "$key" 2>/dev/null
  sleep 0.3
done
# Keys of the command set do not end the show: it is still in mode 13h.
sleep 1.5
[[ ! -f "$work/c/RC.TXT" ]] &&
  xdotool getwindowgeometry "$window" 2>/dev/null | grep -q 'Geometry: 320x200' ||
  { echo "FAIL: the show ended before Escape"; exit 1; }
xdotool key Escape 2>/dev/null
# The exit fade takes about a second; then the batch file and DOSBox end.
dosbox_ended || { echo "FAIL: the show did not end after Escape"; exit 1; }
wait "$dosbox_pid" 2>/dev/null || true
dosbox_pid=""

expect_exit_zero "$work/c"
hint_text | cmp - "$work/c/OUT.TXT" || { echo "FAIL: OUT.TXT is not the hint"; exit 1; }
echo "ok: INTRO.COM took the keys, ended on Escape with exit code 0, printed only the hint"
