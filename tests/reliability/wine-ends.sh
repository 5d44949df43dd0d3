#!/usr/bin/env bash
# intro.exe's ends under Wine (Xvfb, the shared Wine prefix of the win32
# tests):
#  1. with standard output (and error) closed, the show runs to its end and
#     exits 0, the record written: a stream with nowhere to go writes to NUL;
#  2. a Ctrl+C in the console it was started from (here cmd's, with the
#     output redirected; the terminal sends SIGINT, which Wine turns into the
#     console's CTRL_C_EVENT) closes the show as the window's close does: the
#     exit fade, exit 0, the record written.
# Usage: wine-ends.sh INTRO_EXE PREFIX
set -euo pipefail
program=$1
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../win32/wine-common.sh"
wine_session "$prefix"
cp "$program" "$work/intro.exe"
cd "$work"

# 1. No standard output, then none of the three.
for redirections in '>&-' '>&- 2>&-'; do
  rm -f r.txt
  code=0
  eval "timeout 120 wine intro.exe --keys 20:27 --record r.txt $redirections" || code=$?
  [[ $code == 0 && "$(tr -d '\r' < r.txt)" == 20:27 ]] ||
    { echo "FAIL: intro.exe --keys 20:27 $redirections: exit code $code, record '$(cat r.txt 2>/dev/null)'"; exit 1; }
done
echo "ok: standard output closed: exit 0, the record written"

# 2. Ctrl+C in the console.
rm -f r.txt out.txt err.txt
wine cmd /c intro.exe --keys 1000000:27 --record r.txt > out.txt 2> err.txt < /dev/null &
program_pid=$!
for _ in $(seq 600); do
  grep -aq 'Hint:' out.txt && break
  sleep 0.1
done
grep -aq 'Hint:' out.txt || { cat err.txt; echo "FAIL: the show did not start"; exit 1; }
# intro.exe's own process (Wine runs each Windows program in one), the one
# whose folder is this test's.
show=""
for pid in $(pgrep -x intro.exe || true); do
  [[ "$(readlink "/proc/$pid/cwd")" == "$work" ]] && show=$pid
done
[[ -n "$show" ]] || { echo "FAIL: no intro.exe process in $work"; exit 1; }
kill -INT "$show"
wait_exit 60
[[ "$program_rc" == 0 ]] || { cat err.txt; echo "FAIL: Ctrl+C: exit code $program_rc"; exit 1; }
grep -aq "keys recorded in 'r.txt'" err.txt && grep -q ':27$' r.txt ||
  { cat err.txt; echo "FAIL: Ctrl+C: no record"; exit 1; }
echo "ok: Ctrl+C in the console closes the show: $(tr -d '\r' < r.txt), exit 0"
