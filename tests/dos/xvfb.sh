# Sourced by the tests that need an X display: starts Xvfb on a free display,
# exports DISPLAY, and stops it on exit (after the caller's own clean-up,
# which it calls as cleanup_work if defined).
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
xvfb_fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$xvfb_fd_file" >/dev/null 2>&1 &
xvfb_pid=$!
xvfb_stop() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -f "$xvfb_fd_file"
}
for _ in $(seq 100); do
  [[ -s "$xvfb_fd_file" ]] && break
  sleep 0.1
done
[[ -s "$xvfb_fd_file" ]] || { xvfb_stop; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$xvfb_fd_file")"
