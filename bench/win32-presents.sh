#!/usr/bin/env bash
# Presents per second of intro.exe under Wine (Xvfb, a fresh Wine prefix of
# its own): two runs, one at detail level 3 (paced by the show's retrace
# waits) and one at level 0 ("1" typed as the loop starts: the loop runs
# unpaced and the window presents once per tick). Each run lasts SECONDS
# (default 90: the text screen, the fades and more than one pass of the 30
# message pages and their transitions at level 3, about 65 s), then Escape.
# Prints intro's --stats for each run. Not a test: the figures depend on the
# machine and its load.
# Usage: bench/win32-presents.sh [INTRO_EXE] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/ci/windows/platform/win32/intro.exe}
seconds=${2:-90}
[[ -f "$program" ]] || { echo "no $program (cmake --build --preset ci builds it)"; exit 1; }
here=$root/tests/win32
source "$here/wine-common.sh"
command -v wine >/dev/null || { echo "wine is not installed"; exit 1; }
work=$(mktemp -d)
prefix=$work/prefix
wine_environment "$prefix"
DISPLAY="" wine wineboot --init > "$work/wineboot.log" 2>&1
wineserver -w
source "$root/scripts/lib/xvfb.sh"
program_pid=""
trap 'wine_session_end' EXIT

for level in 3 0; do
  wine "$program" --stats > /dev/null 2> "$work/stats.txt" &
  program_pid=$!
  wait_for_window '^QEX intro$' || { echo "no window"; exit 1; }
  if [[ $level == 0 ]]; then
    sleep 4 # the text screen and the fades
    xdotool key 1
    sleep $((seconds - 4))
  else
    sleep "$seconds"
  fi
  xdotool key Escape
  wait_exit 30
  echo "level $level, $seconds s (exit code $program_rc):"
  sed 's/^/  /' "$work/stats.txt"
done
