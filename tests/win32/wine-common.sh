# Sourced by the tests that run intro.exe under Wine. The Wine prefix is made
# once per test run by wine-prefix.sh (the ctest fixture win32_wine) and
# shared by the cases, which run one at a time.
#
# wine_session PREFIX: skips (77) without Wine, xdotool or ImageMagick, or
# when the prefix was not made; makes $work, starts Xvfb (scripts/lib/xvfb.sh,
# screen XVFB_SCREEN) and, on exit, ends the program ($program_pid), this
# prefix's Wine server and Xvfb, and removes $work.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/show.sh" # hint_text, capture_frame

wine_environment() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  # No Mono or Gecko installer dialogs: the intro needs neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

wine_session() {
  command -v wine >/dev/null || { echo "SKIP: wine is not installed (Debian wine, wine64)"; exit 77; }
  for tool in xdotool import compare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  [[ -f "$1/system.reg" ]] || { echo "SKIP: no Wine prefix in $1 (wine-prefix.sh)"; exit 77; }
  wine_environment "$1"
  work=$(mktemp -d)
  source "$here/../../scripts/lib/xvfb.sh"
  program_pid=""
  trap wine_session_end EXIT
}

wine_session_end() {
  if [[ -n "$program_pid" ]]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  # Only this prefix's server (and with it the programs still in it).
  wineserver -k 2>/dev/null || true
  xvfb_stop
  rm -rf "$work"
}

# wait_for_window TITLE: sets $window to the X window of that name (10 s).
wait_for_window() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && return 0
    [[ -n "$program_pid" ]] && ! kill -0 "$program_pid" 2>/dev/null && return 1
    sleep 0.1
  done
  return 1
}

# wait_exit SECONDS: waits for $program_pid to end; sets $program_rc (-1 if
# it still runs at the time limit).
wait_exit() {
  program_rc=-1
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      program_rc=0
      wait "$program_pid" || program_rc=$?
      program_pid=""
      return 0
    fi
    sleep 0.1
  done
}
