# Sourced by the tests and scripts that need an X display of their own: starts Xvfb on a free display,
# exports DISPLAY; xvfb_stop stops it. XVFB_SCREEN sets the screen
# (default 1024x768x24). Display numbers are picked at random
# from a high range (with -displayfd, servers started at the same moment by
# parallel tests were seen to lose each other's sockets).
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
xvfb_pid=""
xvfb_stop() {
  [[ -n "$xvfb_pid" ]] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}
xvfb_answers() {
  if command -v xdpyinfo >/dev/null; then
    xdpyinfo -display "$1" >/dev/null 2>&1
  else
    DISPLAY=$1 xdotool getdisplaygeometry >/dev/null 2>&1
  fi
}
for _ in $(seq 10); do
  xvfb_number=$((200 + RANDOM % 700))
  [[ -e /tmp/.X$xvfb_number-lock || -e /tmp/.X11-unix/X$xvfb_number ]] && continue
  Xvfb ":$xvfb_number" -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    xvfb_answers ":$xvfb_number" && break
    sleep 0.1
  done
  # The server that answers must be ours: one started at the same moment by
  # another test on the same number holds the lock file, with its own pid.
  if kill -0 "$xvfb_pid" 2>/dev/null && xvfb_answers ":$xvfb_number" &&
     [[ "$(tr -d ' \n' < "/tmp/.X$xvfb_number-lock" 2>/dev/null)" == "$xvfb_pid" ]]; then
    export DISPLAY=":$xvfb_number"
    break
  fi
  xvfb_stop
done
[[ -n "$xvfb_pid" ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
