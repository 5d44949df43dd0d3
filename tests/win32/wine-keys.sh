#!/usr/bin/env bash
# intro.exe itself under Wine, with keys typed by xdotool into its window:
#  0. --help and --version with standard output on /dev/full exit with 1 and
#     a message;
#  1. the hint reaches standard output byte for byte; F11 and Alt+Enter make
#     the window fill the screen and give it back; Pause holds the show (the
#     title says so, and in fullscreen the pause mark inside the picture)
#     until a key press, which the show never sees; "1"
#     reaches the show (detail level 0: the loop's frames no longer wait for
#     the retrace) and Escape ends it with exit code 0; --record keeps both
#     keys; F12 (at the start) and Ctrl+F5 (in the loop) write
#     screenshots that are intro-capture's frames of the recorded run (pixels
#     and palette, FRAME_COMPARE);
#  2. one close request (Alt+F4) types Escape: the show runs through its fades
#     and ends with 0, also after a screenshot that could not be written (its
#     --shots is a file), which is reported;
#  3. a second close request ends it at once, also with 0;
#  4. paused in the loop, F9 three times: the screenshot (F12) is
#     intro-capture's frame three before the one paused on, and going on from
#     there with a key and Escape, the --record file replays in intro-capture
#     to the frames shown; --at N (with --keys @FILE) opens paused on frame N;
#  5. a long seek says how far it has gone in the title and a close ends it;
#     the window's icon is the picture's; a screenshot's name shows in the
#     title.
# The checks count frames and presents (--stats), not seconds.
# Usage: wine-keys.sh INTRO_EXE PREFIX INTRO_CAPTURE FRAME_COMPARE
set -euo pipefail
program=$1
prefix=$2
capture=$3
frame_compare=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-common.sh"
wine_session "$prefix"

start_intro() {
  (cd "$work" && exec wine "$program" --no-settings --scale 2 --stats "$@" > out.txt 2> err.txt) &
  program_pid=$!
  wait_for_window '^QEX intro$' || { cat "$work/err.txt"; echo "FAIL: no window"; exit 1; }
}
# stat NAME: the count --stats printed after "NAME: ".
stat() { sed -nE "s/^$1: ([0-9]+).*/\1/p" "$work/err.txt"; }
expect_exit_zero_within() {
  wait_exit "$1"
  [[ "$program_rc" == 0 ]] || { cat "$work/err.txt"; echo "FAIL: $2: exit code $program_rc"; exit 1; }
}
geometry() { xdotool getwindowgeometry "$window" | sed -nE 's/.*Geometry: ([0-9]+x[0-9]+).*/\1/p'; }
# mark_shown X1 XGAP X2 Y: the window shows the pause mark: white at (X1, Y)
# and (X2, Y), inside its two bars, black at (XGAP, Y) between them
# (windowed::pauseMark of the window's picture).
mark_shown() {
  import -window "$window" "$work/mark.png" 2>/dev/null || return 1
  [[ "$(convert "$work/mark.png" -format "%[hex:p{$1,$4}] %[hex:p{$2,$4}] %[hex:p{$3,$4}]" info: 2>/dev/null)" == \
     "FFFFFF 000000 FFFFFF" ]]
}
# wait_until COMMAND...: polls COMMAND until it succeeds, for at most 60 s.
wait_until() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# Screenshots taken so far (standard error is in text mode).
screenshots() { tr -d '\r' < "$work/err.txt" | sed -nE "s|^intro: screenshot '?$1/intro-([0-9]+)\.png'?$|\1|p"; }
# wait_for_geometry WxH: the window takes that size within 10 s.
wait_for_geometry() {
  for _ in $(seq 100); do
    [[ $(geometry) == "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}

# 0. --help and --version with standard output on a full disk: exit 1 and a
# message, not a success.
for option in --help --version; do
  code=0
  (cd "$work" && wine "$program" --no-settings $option > /dev/full 2> full.txt) || code=$?
  [[ $code == 1 ]] && grep -aq 'cannot write to standard output' "$work/full.txt" ||
    { cat "$work/full.txt"; echo "FAIL: intro.exe $option > /dev/full: exit code $code"; exit 1; }
done
echo "ok: --help and --version > /dev/full: exit 1, $(tr -d '\r' < "$work/full.txt")"

# 1. Keys, fullscreen, screenshots and Escape.
start_intro --record keys.txt --shots shots
# F12 as a rule still on the text screen (frame 30 of it: wine-frame.sh). A
# key sent the moment the window appears can find it without the focus yet
# (there is no window manager): sent again until the screenshot is reported.
# A key press Wine may drop while it starts is sent again, but only after 10 s
# without the screenshot's line (a busy machine is slow, not deaf).
for _ in 1 2 3 4 5; do
  xdotool key F12
  for _ in $(seq 100); do
    grep -aq '^intro: screenshot ' "$work/err.txt" && break 2
    sleep 0.1
  done
done
windowed=$(geometry)
[[ "$windowed" == 640x480 ]] || { echo "FAIL: window $windowed, not 640x480 at --scale 2"; exit 1; }
xdotool key F11
wait_for_geometry 1024x768 || { echo "FAIL: F11 gave $(geometry), not the screen"; exit 1; }
# Paused in fullscreen (no title to say it): the pause mark in the picture's
# top-right corner (no room beside a 4:3 picture), gone when the pause ends.
# At 1024 x 768 its bars are columns 902-927 and 954-979 of rows 44-119.
xdotool key Pause
wait_for_window '^QEX intro \(paused\)$' || { echo "FAIL: Pause did not hold the show"; exit 1; }
wait_until mark_shown 914 941 966 82 || { echo "FAIL: no pause mark in fullscreen"; exit 1; }
# The press that ends a pause is swallowed: "x" would end the show.
xdotool key x
wait_for_window '^QEX intro$' || { echo "FAIL: a key press did not end the pause"; exit 1; }
wait_until eval '! mark_shown 914 941 966 82' || { echo "FAIL: the pause mark stayed after the pause"; exit 1; }
xdotool key alt+Return
wait_for_geometry "$windowed" || { echo "FAIL: Alt+Enter gave $(geometry) back"; exit 1; }
# Paused in a window: the title says it, no mark (at 640 x 480 it would be
# columns 564-579 and 596-611 of rows 28-75).
xdotool key Pause
wait_for_window '^QEX intro \(paused\)$' || { echo "FAIL: Pause did not hold the show"; exit 1; }
! mark_shown 572 588 604 52 || { echo "FAIL: a pause mark in a window"; exit 1; }
xdotool key x
wait_for_window '^QEX intro$' || { echo "FAIL: a key press did not end the pause"; exit 1; }
echo "ok: Pause shows the mark in fullscreen only"
# "1" waits in the queue for the loop (after the text-screen fade and the
# fade-in); Ctrl+F5 until a screenshot shows that more than 70 loop frames
# have gone by at level 0 (a frame at every key check), then Escape.
xdotool key 1
in_loop() {
  xdotool key ctrl+F5
  sleep 0.2
  local last
  last=$(screenshots shots | tail -1)
  [[ -n "$last" ]] && ((10#$last > 128 + 70))
}
wait_until in_loop || { cat "$work/err.txt"; echo "FAIL: no screenshot of the loop"; exit 1; }
xdotool key Escape
expect_exit_zero_within 20 "Escape"
cmp -s "$work/out.txt" <(hint_text) || { od -c "$work/out.txt" | head; echo "FAIL: hint on stdout"; exit 1; }
loop=$(stat "unpaced loop frames")
[[ -n "$loop" ]] && ((loop > 0)) ||
  { cat "$work/err.txt"; echo "FAIL: '1' did not reach the show (no unpaced loop frames)"; exit 1; }
grep -q ':49$' "$work/keys.txt" && [[ $(tail -1 "$work/keys.txt") == *:27 ]] ||
  { cat "$work/keys.txt"; echo "FAIL: the record lacks '1' or the closing Escape"; exit 1; }
! grep -q ':120$' "$work/keys.txt" ||
  { cat "$work/keys.txt"; echo "FAIL: the 'x' that ended the pause reached the show"; exit 1; }
echo "ok: hint, F11, Alt+Enter, Pause, '1' ($loop unpaced loop frames), Escape: exit 0; record $(tr '\n' ' ' < "$work/keys.txt")"
# The frames of the screenshots reported: F12's and Ctrl+F5's.
shots=$(screenshots shots)
[[ $(wc -w <<< "$shots") -ge 2 ]] ||
  { cat "$work/err.txt"; echo "FAIL: F12 and Ctrl+F5 did not report two screenshots"; exit 1; }
last=$(tail -1 <<< "$shots")
capture_frame "$capture" "@$work/keys.txt" "$((10#$last))" "$work/replayed" > /dev/null
sizes=""
for frame in $shots; do
  "$frame_compare" "$work/replayed/frame-$frame.png" "$work/shots/intro-$frame.png" ||
    { echo "FAIL: the screenshot of frame $frame is not intro-capture's frame of the recorded run"; exit 1; }
  sizes+=" $frame ($(identify -format '%wx%h' "$work/shots/intro-$frame.png"))"
done
echo "ok: the screenshots of frames$sizes are intro-capture's frames of the recorded run"

# 2. One close: the closing Escape, through the exit fade; a screenshot that
# cannot be written before it.
touch "$work/a-file"
start_intro --shots a-file
# Sent again until it is reported (a key sent the moment the window appears
# can find it without the focus).
wait_until eval 'xdotool key F12; sleep 0.2; grep -aq "^intro: screenshot not written" "$work/err.txt"' ||
  { cat "$work/err.txt"; echo "FAIL: the screenshot that could not be written was not reported"; exit 1; }
xdotool key alt+F4
expect_exit_zero_within 30 "one close"
grep -aq "^intro: screenshot not written: --shots 'a-file' is not a folder" "$work/err.txt" ||
  { cat "$work/err.txt"; echo "FAIL: the screenshot that could not be written was not reported"; exit 1; }
presents=$(stat presents)
# The text-screen fade, the fade-in, at least one loop frame, the exit fade.
((presents >= 64 + 64 + 1 + 64)) ||
  { cat "$work/err.txt"; echo "FAIL: one close ended the show after $presents presents"; exit 1; }
echo "ok: one close ends the show through its fades ($presents presents): exit 0"

# 3. Two closes: the show is abandoned at once.
start_intro
sleep 0.5
xdotool key alt+F4 alt+F4
expect_exit_zero_within 20 "two closes"
presents=$(stat presents)
((presents < 64 + 64)) ||
  { cat "$work/err.txt"; echo "FAIL: two closes still ran $presents presents"; exit 1; }
echo "ok: a second close ends the show at once ($presents presents): exit 0"

# 4. Three steps back while paused, going on from there; --at.
start_intro --record back.txt --shots back
sleep 5 # into the loop
xdotool key Pause
wait_for_window '^QEX intro \(paused\)$' || { echo "FAIL: Pause did not hold the show"; exit 1; }
xdotool key F12
for _ in 1 2 3; do
  sleep 0.3
  xdotool key F9
done
sleep 0.5
xdotool key F12
sleep 0.3
xdotool key Pause # goes on from there
wait_for_window '^QEX intro$' || { echo "FAIL: Pause did not let the show go on"; exit 1; }
sleep 1
xdotool key plus
sleep 0.5
xdotool key ctrl+F5
xdotool key Escape
expect_exit_zero_within 20 "Escape after the steps back"
shots=$(tr -d '\r' < "$work/err.txt" | sed -nE "s|^intro: screenshot '?back/intro-([0-9]+)\\.png'?\$|\\1|p")
read -r -a frames <<< "$(tr '\n' ' ' <<< "$shots")"
[[ ${#frames[@]} == 3 ]] || { cat "$work/err.txt"; echo "FAIL: not three screenshots"; exit 1; }
((10#${frames[1]} == 10#${frames[0]} - 3)) ||
  { echo "FAIL: three steps back from frame ${frames[0]} gave frame ${frames[1]}"; exit 1; }
# (Steps that come while a seek runs add up: one to three seeks.)
grep -aqE '^seeks: [123],' "$work/err.txt" || { cat "$work/err.txt"; echo "FAIL: no seeks reported"; exit 1; }
# The record: the '+' after the frame it went on from, then Escape.
plus_at=$(sed -nE 's/^([0-9]+):43$/\1/p' "$work/back.txt")
[[ -n "$plus_at" ]] && ((plus_at >= 10#${frames[1]})) ||
  { cat "$work/back.txt"; echo "FAIL: the record lacks the '+' typed after going on"; exit 1; }
"$capture" --keys "@$work/back.txt" --out "$work/replayed-back" --frames "$((10#${frames[2]}))" > /dev/null 2>&1
check=("${frames[1]}" "${frames[2]}")
# The frame paused on first is the record's too, unless the '+' came before it.
((plus_at >= 10#${frames[0]})) && check+=("${frames[0]}")
for frame in "${check[@]}"; do
  "$frame_compare" "$work/replayed-back/frame-$frame.png" "$work/back/intro-$frame.png" ||
    { echo "FAIL: the screenshot of frame $frame is not intro-capture's frame of the record"; exit 1; }
done
echo "ok: paused on ${frames[0]}, three steps back to ${frames[1]}, on to ${frames[2]}: the record's frames (${check[*]})"

printf '150:43 200:49 260:52\n' > "$work/at.txt"
(cd "$work" && exec wine "$program" --no-settings --scale 2 --at 300 --keys @at.txt --shots at > out.txt 2> err.txt) &
program_pid=$!
wait_for_window '^QEX intro \(paused\)$' || { cat "$work/err.txt"; echo "FAIL: --at did not open paused"; exit 1; }
sleep 0.3
xdotool key F12
sleep 0.5
xdotool key Escape Escape
expect_exit_zero_within 20 "--at"
grep -aqE "^intro: screenshot '?at/intro-000300.png" <(tr -d '\r' < "$work/err.txt") ||
  { cat "$work/err.txt"; echo "FAIL: --at 300 did not show frame 300"; exit 1; }
"$capture" --keys "@$work/at.txt" --out "$work/replayed-at" --frames 300 > /dev/null 2>&1
"$frame_compare" "$work/replayed-at/frame-000300.png" "$work/at/intro-000300.png" ||
  { echo "FAIL: --at 300's frame is not intro-capture's"; exit 1; }
echo "ok: --at 300 --keys @FILE opens paused on intro-capture's frame 300"

# 5. A long seek (--at 1000000, about a second here): the title says how far
# it has gone while the window goes on answering, and a close ends the seek
# and the show through its fade (the record's Escape comes after a frame
# before 1,000,000, unless the seek was over first). The window's icon is
# the one made from the picture (64 x 64), not the system's.
(cd "$work" && exec wine "$program" --no-settings --at 1000000 --record seek.txt > out.txt 2> err.txt) &
program_pid=$!
wait_for_window '^QEX intro \(seeking\.\.\. [0-9]+ %\)$' ||
  { cat "$work/err.txt"; echo "FAIL: no seek progress in the title"; exit 1; }
seek_title=$(xdotool getwindowname "$window")
xdotool key alt+F4
expect_exit_zero_within 30 "a close during a seek"
closed_at=$(tr -d '\r' < "$work/seek.txt" | sed -nE 's/^([0-9]+):27$/\1/p')
[[ -n "$closed_at" ]] || { cat "$work/seek.txt"; echo "FAIL: the close typed no Escape"; exit 1; }
if ((closed_at < 1000000)); then
  echo "ok: \"$seek_title\"; a close at frame $closed_at ended the seek and the show"
else
  echo "ok: \"$seek_title\"; the seek was over before the close (nothing more to tell)"
fi

start_intro --shots notice
# The icon is set once the window is up: read until it is there.
window_icon() {
  icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c ' = $0+' _NET_WM_ICON 2>/dev/null | cut -c1-200)
  [[ "$icon" == *"64, 64, "* ]]
}
wait_until window_icon || { echo "FAIL: not the picture's 64 x 64 icon: $icon"; exit 1; }
# A key press Wine may drop while it starts is sent again, but only after 10 s
# without the screenshot's line (a busy machine is slow, not deaf).
for _ in 1 2 3 4 5; do
  xdotool key F12
  for _ in $(seq 100); do
    grep -aq '^intro: screenshot ' "$work/err.txt" && break 2
    sleep 0.1
  done
done
wait_for_window '^QEX intro - intro-[0-9]+\.png$' ||
  { cat "$work/err.txt"; echo "FAIL: the screenshot's name is not in the title"; exit 1; }
xdotool key Escape
expect_exit_zero_within 20 "the icon and the screenshot's name"
echo "ok: the picture's icon; the screenshot's name in the title"
