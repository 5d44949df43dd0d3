#!/usr/bin/env bash
# Runs a DOS test build to its end in DOSBox with no display
# (SDL_VIDEODRIVER=dummy): a batch file runs it, with arguments on its command
# line that it ignores and its output redirected to OUT.TXT, and writes its
# exit code to RC.TXT.
#   dosbox-run.sh end   INTRO.COM  -> exit code 0 and OUT.TXT is exactly the hint
#   dosbox-run.sh stack INTRO.COM  -> as above, plus the stack report within bounds
#   dosbox-run.sh bytes BYTES.COM  -> exit code 0 and OUT.TXT is "bytes: ok"
# Exit 77 (skipped) when DOSBox is not installed.
set -euo pipefail
mode=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v dosbox >/dev/null || { echo "SKIP: dosbox is not installed"; exit 77; }
source "$here/dosbox-common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/home"
cp "$program" "$work/c/INTRO.COM"
write_run_bat "$work/c" 'INTRO.COM /? X:\FILE 4 > OUT.TXT'
"$here/../../scripts/lib/dosbox-conf.sh" "$work" > "$work/dosbox.conf"

# The show lasts a few seconds of real time; the limit only guards a hang.
HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 120 dosbox -conf "$work/dosbox.conf" -c "mount c $work/c" -c "c:" -c "call RUN.BAT" \
  -c "exit" > "$work/dosbox.log" 2>&1 || { cat "$work/dosbox.log"; echo "FAIL: DOSBox did not end"; exit 1; }

expect_exit_zero "$work/c"
hint_text > "$work/hint.txt"

case "$mode" in
  end)
    cmp "$work/hint.txt" "$work/c/OUT.TXT" || {
      echo "FAIL: OUT.TXT is not the hint:"; od -c "$work/c/OUT.TXT" | head -40; exit 1; }
    echo "ok: exit code 0, OUT.TXT is the hint ($(stat -c %s "$work/c/OUT.TXT") bytes)"
    ;;
  stack)
    hint_bytes=$(stat -c %s "$work/hint.txt")
    cmp -n "$hint_bytes" "$work/hint.txt" "$work/c/OUT.TXT" || { echo "FAIL: the hint differs"; exit 1; }
    report=$(tail -c +"$((hint_bytes + 1))" "$work/c/OUT.TXT" | tr -d '\r\n')
    echo "report: $report"
    [[ "$report" =~ ^stack\ ([0-9]+)\ of\ ([0-9]+)$ ]] || { echo "FAIL: no stack report"; exit 1; }
    used=${BASH_REMATCH[1]}
    size=${BASH_REMATCH[2]}
    # A quarter of the stack stays spare for interrupt handlers of the BIOS,
    # DOS and resident programs, which run on it too.
    if ((used * 4 > size * 3)); then
      echo "FAIL: the show used $used of $size stack bytes: less than a quarter spare"; exit 1
    fi
    echo "ok: the show used $used of $size stack bytes"
    ;;
  bytes)
    printf 'bytes: ok\r\n' | cmp - "$work/c/OUT.TXT" || { echo "FAIL: $(cat "$work/c/OUT.TXT")"; exit 1; }
    echo "ok: memcpy, memset and memmove across the 64 KB line"
    ;;
  *) echo "usage: dosbox-run.sh end|stack|bytes PROGRAM"; exit 2 ;;
esac
