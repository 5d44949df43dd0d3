#!/usr/bin/env bash
# Compares a frozen frame of the DOS program in DOSBox with intro-capture's
# frame of the same key script, pixel for pixel and colour for colour.
# The test build freezes inside the call that takes recorded frame FREEZE, so
# DOSBox's screenshot (Ctrl+F5: the VGA bytes as indices, the DAC expanded as
# (v << 2) | (v >> 4)) must equal intro-capture's frame-FREEZE.png.
# Usage: dosbox-frame.sh PROGRAM KEYS FREEZE INTRO_CAPTURE DOS_FRAME_COMPARE KEEP_DIR
# KEEP_DIR receives both images when they differ. Exit 77 (skipped) when
# DOSBox, Xvfb or xdotool is not installed.
set -euo pipefail
program=$1
keys=$2
freeze=$3
capture=$4
compare=$5
keep=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/dosbox-common.sh"
dosbox_x_session

expected=$(capture_frame "$capture" "$keys" "$freeze" "$work/headless")

mkdir -p "$work/c" "$work/home" "$work/captures"
cp "$program" "$work/c/INTRO.COM"
"$here/../../scripts/lib/dosbox-conf.sh" "$work" > "$work/dosbox.conf"
start_dosbox() {
  HOME="$work/home" SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" \
    -c "mount c $work/c" -c "c:" -c "INTRO.COM" > "$work/dosbox.log" 2>&1 &
  dosbox_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^DOSBox' 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && return 0
    kill -0 "$dosbox_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# DOSBox now and then fails to open a display that answers (seen with many
# X servers starting at once): try again.
for attempt in 1 2 3 4 5; do
  start_dosbox && break
  echo "DOSBox attempt $attempt: $(grep -m1 -i error "$work/dosbox.log" || echo no window);" \
    "display $DISPLAY $(xvfb_answers "$DISPLAY" && echo answers || echo does not answer)"
  kill "$dosbox_pid" 2>/dev/null || true
  wait "$dosbox_pid" 2>/dev/null || true
  dosbox_pid=""
  dosbox_retry
done
[[ -n "$window" ]] || { cat "$work/dosbox.log"; echo "FAIL: no DOSBox window"; exit 1; }

# The show reaches the frame after about FREEZE / 70 seconds (sooner where
# the loop runs unpaced, later on a busy machine); then it stands still.
# Shoot until the shot matches, for up to FREEZE / 70 + 120 seconds.
shots=0
shot=""
result=""
count_shots() { find "$work/captures" -name '*.png' | wc -l; }
end=$((SECONDS + freeze / 70 + 120))
while ((SECONDS < end)); do
  before=$(count_shots)
  # The window may not take keys yet while DOSBox is still starting.
  xdotool key --window "$window" ctrl+F5 2>/dev/null || { sleep 1; continue; }
  for _ in $(seq 50); do
    (($(count_shots) > before)) && break
    sleep 0.1
  done
  (($(count_shots) > before)) || continue
  shots=$((shots + 1))
  shot=$(ls -t "$work"/captures/*.png | head -1 || true)
  sleep 0.2 # the file may still be being written
  if result=$("$compare" "$expected" "$shot" 2>&1); then
    echo "ok: frame $freeze in DOSBox equals intro-capture's (shot $shots)"
    exit 0
  fi
  sleep 1
done
mkdir -p "$keep"
cp "$expected" "$keep/expected-$freeze.png"
[[ -n "$shot" ]] && cp "$shot" "$keep/dosbox-$freeze.png"
echo "$result"
tail -5 "$work/dosbox.log"
echo "FAIL: frame $freeze in DOSBox differs from intro-capture's ($shots shots; both kept in $keep)"
exit 1
