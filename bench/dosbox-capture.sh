#!/usr/bin/env bash
# A DOSBox video capture of the DOS program matched refresh by refresh to
# intro-capture's frames of the same run (no keys: level 3). DOSBox records
# one video frame per emulated refresh (Ctrl+Alt+F5, ZMBV); ffmpeg turns the
# video and intro-capture's PNG frames into RGB, and every refresh is looked
# up among intro-capture's frames. From the first refresh that shows a frame
# of the show on, each refresh should show the frame after the one before: a
# refresh that shows the same frame again is a repeated (lost) frame, one that
# jumps ahead a skipped one, one that shows no frame at all a torn one.
# DOSBox runs in real time: SECONDS of show take SECONDS of wall clock (a
# whole pass of the message window at level 3, from the start, about 72 s).
# Not run in CI.
#
# Usage: bench/dosbox-capture.sh CYCLES SECONDS [PROGRAM]
#   PROGRAM: INTRO.COM (default build/ci/platform/dos/INTRO.COM); the
#   intro-capture of $INTRO_CAPTURE (default build/ci's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(($# >= 2)) || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; }
cycles=$1
seconds=$2
program=${3:-$root/build/ci/platform/dos/INTRO.COM}
capture=${INTRO_CAPTURE:-$root/build/ci/platform/headless/intro-capture}
for tool in dosbox xdotool ffmpeg; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 1; }
done
work=$(mktemp -d)
dosbox_pid=""
cleanup() {
  [[ -n "$dosbox_pid" ]] && kill "$dosbox_pid" 2> /dev/null && wait "$dosbox_pid" 2> /dev/null
  xvfb_stop
  if [[ -n "${DOSBOX_CAPTURE_KEEP:-}" ]]; then cp -r "$work" "$DOSBOX_CAPTURE_KEEP"; fi
  rm -rf "$work"
}
source "$root/scripts/lib/xvfb.sh"
trap cleanup EXIT

mkdir -p "$work/c" "$work/home" "$work/captures" "$work/frames"
cp "$program" "$work/c/INTRO.COM"
# With the mixer on (to the dummy audio driver): without sound DOSBox 0.74
# ends a video capture after about 800 frames.
"$root/scripts/lib/dosbox-conf.sh" "$work" "$cycles" | sed "s/^nosound=true$/nosound=false/" \
  > "$work/dosbox.conf"
HOME="$work/home" SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" \
  -c "mount c $work/c" -c "c:" -c "INTRO.COM" > "$work/dosbox.log" 2>&1 &
dosbox_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^DOSBox' 2> /dev/null | head -1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { cat "$work/dosbox.log"; echo "no DOSBox window"; exit 1; }
# Recording on as soon as DOSBox takes the key (its file appears; a key in
# its first moments is lost), off after SECONDS.
for _ in $(seq 100); do
  xdotool key --window "$window" ctrl+alt+F5 2> /dev/null || true
  for _ in $(seq 10); do
    compgen -G "$work/captures/*.avi" > /dev/null && break 2
    sleep 0.1
  done
done
compgen -G "$work/captures/*.avi" > /dev/null || { echo "DOSBox did not start recording"; exit 1; }
sleep "$seconds"
xdotool key --window "$window" ctrl+alt+F5 2> /dev/null
# (DOSBox ends a file at each change of video mode and goes on in a new one.)
for _ in $(seq 100); do
  (($(grep -c "Stopped capturing video" "$work/dosbox.log") >=
    $(grep -c "Capturing Video to" "$work/dosbox.log"))) && break
  sleep 0.1
done
# The files of mode 13h (320 x 200) are the show's.
kill "$dosbox_pid" 2> /dev/null || true
wait "$dosbox_pid" 2> /dev/null || true
dosbox_pid=""
videos=()
for video in "$work"/captures/*.avi; do
  [[ -f "$video" ]] || continue
  size=$(ffprobe -loglevel error -select_streams v:0 -show_entries stream=width,height \
    -of csv=p=0 "$video")
  [[ "$size" == "320,200" ]] && videos+=("$video")
done
((${#videos[@]} > 0)) || { ls -l "$work/captures"; echo "DOSBox wrote no 320 x 200 video"; exit 1; }
refreshes=$(for v in "${videos[@]}"; do
  ffprobe -loglevel error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of csv=p=0 "$v"
done | paste -sd+ | bc)
# intro-capture's frames from power-on: as many as the refreshes and the
# seconds DOSBox ran the show before the recording began.
"$capture" --out "$work/frames" --frames $((refreshes + 20 * 70)) > /dev/null 2>&1 || true

python3 - "$cycles" "$work/frames" "${videos[@]}" <<'PY'
import hashlib, subprocess, sys
SIZE = 320 * 200 * 3
def frames(*source):
    args = ["ffmpeg", "-loglevel", "error", *source, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"]
    with subprocess.Popen(args, stdout=subprocess.PIPE) as p:
        while True:
            block = p.stdout.read(SIZE)
            if len(block) < SIZE:
                return
            yield hashlib.sha1(block).digest()
# (The text-mode frames, 720 x 400, are scaled to one frame each: they never
# match.)
show = list(frames("-start_number", "1", "-i", sys.argv[2] + "/frame-%06d.png", "-vf",
                   "scale=320:200"))
where = {}
for n, h in enumerate(show):
    where.setdefault(h, []).append(n)
refreshes = [h for video in sys.argv[3:] for h in frames("-i", video)]
matched = [where.get(h, []) for h in refreshes]
first = next((i for i, m in enumerate(matched) if m), None)
if first is None:
    print(f"cycles=fixed {sys.argv[1]}: {len(refreshes)} refreshes, none shows a frame of the show")
    sys.exit(1)
last = max(i for i, m in enumerate(matched) if m)
shown = matched[first][0]
repeated = skipped = torn = 0
notes = []
for i in range(first + 1, last + 1):
    m = matched[i]
    if not m:
        torn += 1
        notes.append(f"refresh {i}: no frame of the show (after frame {shown})")
        continue
    if shown + 1 in m:
        shown += 1
    elif shown in m:
        repeated += 1
        notes.append(f"refresh {i}: frame {shown} again")
    else:
        after = [n for n in m if n > shown]
        nxt = after[0] if after else m[0]
        skipped += 1
        notes.append(f"refresh {i}: frame {nxt} after {shown}")
        shown = nxt
print(f"cycles=fixed {sys.argv[1]}: {len(refreshes)} refreshes; refreshes {first}-{last} show "
      f"frames {matched[first][0]}-{shown} of the show: {repeated} repeated, {skipped} skipped, "
      f"{torn} matching no frame")
for line in notes[:20]:
    print("  " + line)
if len(notes) > 20:
    print(f"  ... {len(notes) - 20} more")
sys.exit(0 if repeated == skipped == torn == 0 else 1)
PY
