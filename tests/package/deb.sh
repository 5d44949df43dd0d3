#!/usr/bin/env bash
# The Debian package: made by CPack from the build, accepted by lintian with
# no error; then (as root, when the package is not installed already)
# installed with dpkg -i, its menu entry's command started under Xvfb and
# ended as a desktop ends it (SIGTERM: the show fades out, exit code 0), the
# man pages and intro-capture checked, and the package removed again.
# Usage: deb.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) without dpkg-deb or
# lintian.
set -euo pipefail
build=$1
source_dir=$2
for tool in dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
installed=false
intro_pid=""
cleanup() {
  [[ -n "$intro_pid" ]] && kill -KILL "$intro_pid" 2>/dev/null
  $installed && dpkg -r qex-intro >/dev/null 2>&1
  [[ $(type -t xvfb_stop) == function ]] && xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/qex-intro_*_*.deb)
version=$("$build/platform/headless/intro-capture" --version | cut -d' ' -f2)
[[ "$(basename "$deb")" == qex-intro_"$version"_*.deb ]] ||
  { echo "FAIL: $deb is not named after version $version"; exit 1; }
lintian --fail-on error "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || { echo "FAIL: lintian reports errors"; exit 1; }
[[ "$(dpkg-deb -f "$deb" Depends)" == *libsdl2* ]] || { echo "FAIL: no SDL2 in Depends"; exit 1; }
dpkg-deb -c "$deb" > "$work/contents.txt"
for f in ./usr/games/qex-intro ./usr/games/intro-capture ./usr/share/man/man6/qex-intro.6.gz \
         ./usr/share/man/man6/intro-capture.6.gz ./usr/share/applications/qex-intro.desktop \
         ./usr/share/icons/hicolor/256x256/apps/qex-intro.png ./usr/share/doc/qex-intro/copyright; do
  grep -q " $f$" "$work/contents.txt" || { echo "FAIL: $f is not in the package"; exit 1; }
done
echo "ok: $(basename "$deb"): lintian reports no error; programs, man pages, menu entry, icon"

if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the package is not installed"
  exit 0
fi
if dpkg-query -W -f='${Status}' qex-intro 2>/dev/null | grep -q "install ok installed"; then
  echo "qex-intro is installed already: left as it is, not installed here"
  exit 0
fi
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; echo "FAIL: dpkg -i"; exit 1; }
installed=true
[[ "$(/usr/games/intro-capture --version)" == "intro-capture $version" ]] ||
  { echo "FAIL: the installed intro-capture"; exit 1; }
/usr/games/intro-capture --frames 200 >/dev/null 2>&1 || { echo "FAIL: intro-capture runs"; exit 1; }
[[ "$(zcat /usr/share/man/man6/qex-intro.6.gz)" == *'.TH QEX-INTRO "6"'* ]] || { echo "FAIL: man page"; exit 1; }

# The menu entry's command, as a desktop starts it.
command=$(sed -n 's/^Exec=//p' /usr/share/applications/qex-intro.desktop)
[[ -n "$command" ]] || { echo "FAIL: no Exec= in the menu entry"; exit 1; }
source "$source_dir/tests/dos/xvfb.sh"
cd "$work"
HOME="$work" SDL_AUDIODRIVER=dummy $command >"$work/intro.out" 2>"$work/intro.err" &
intro_pid=$!
sleep 3
kill -0 "$intro_pid" 2>/dev/null || { cat "$work/intro.err"; echo "FAIL: '$command' ended at once"; exit 1; }
kill -TERM "$intro_pid"
status=0
wait "$intro_pid" || status=$?
intro_pid=""
[[ $status -eq 0 ]] || { cat "$work/intro.err"; echo "FAIL: '$command' exit code $status"; exit 1; }
grep -q 'Hint:' "$work/intro.out" || { echo "FAIL: no hint from '$command'"; exit 1; }
dpkg -r qex-intro >/dev/null 2>&1 || { echo "FAIL: dpkg -r"; exit 1; }
installed=false
[[ ! -e /usr/games/qex-intro ]] || { echo "FAIL: /usr/games/qex-intro left after dpkg -r"; exit 1; }
echo "ok: installed with dpkg -i, '$command' ran in a window and ended with 0 on SIGTERM, removed"
