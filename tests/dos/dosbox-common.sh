# Sourced by the DOSBox tests: the batch file that runs the program and keeps
# its exit code, the check of that code, a DOSBox session under Xvfb; the
# shared helpers of scripts/lib (the hint, intro-capture's frames, Xvfb).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/show.sh"

# write_run_bat DIR COMMAND: DIR/RUN.BAT runs COMMAND and writes 0 (or "not
# 0") to RC.TXT. DOS batch files want CR LF.
write_run_bat() {
  printf '%s\r\n' '@echo off' "$2" 'if errorlevel 1 goto bad' \
    'echo 0> RC.TXT' 'goto end' ':bad' 'echo not 0> RC.TXT' ':end' > "$1/RUN.BAT"
}

# expect_exit_zero DIR: the batch file ran and the program's exit code was 0.
expect_exit_zero() {
  [[ -f "$1/RC.TXT" ]] || { echo "FAIL: the program did not run (no RC.TXT)"; exit 1; }
  local rc
  rc=$(tr -d '\r\n' < "$1/RC.TXT")
  [[ "$rc" == "0" ]] || { echo "FAIL: exit code $rc"; exit 1; }
}

# dosbox_x_session: for the tests that run DOSBox in a window. Skips (77)
# without DOSBox or xdotool, makes $work, starts Xvfb (scripts/lib/xvfb.sh) and, on exit,
# stops DOSBox ($dosbox_pid), Xvfb and removes $work.
dosbox_x_session() {
  command -v dosbox >/dev/null || { echo "SKIP: dosbox is not installed"; exit 77; }
  command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit 77; }
  work=$(mktemp -d)
  source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
  dosbox_pid=""
  trap dosbox_x_cleanup EXIT
}
# dosbox_retry: after DOSBox could not start in a window: when it could not
# open the X display (seen now and then with many X servers starting at once,
# also on a display that answers xdpyinfo), a new Xvfb on another display for
# the next attempt; then a second's pause.
dosbox_retry() {
  if grep -q "Couldn't open X11 display" "$work/dosbox.log" 2>/dev/null; then
    xvfb_stop
    source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
    echo "DOSBox: a new Xvfb on $DISPLAY"
  fi
  sleep 1
}
# dosbox_ended: waits up to 15 s for DOSBox ($dosbox_pid) to end; false if it
# is still running then.
dosbox_ended() {
  for _ in $(seq 150); do
    kill -0 "$dosbox_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$dosbox_pid" 2>/dev/null
}
dosbox_x_cleanup() {
  [[ -n "$dosbox_pid" ]] && kill "$dosbox_pid" 2>/dev/null && wait "$dosbox_pid" 2>/dev/null
  xvfb_stop
  rm -rf "$work"
}
