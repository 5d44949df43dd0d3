#!/usr/bin/env bash
# The Debian package: made by CPack from the build, accepted by lintian with
# no tag at all (-I --pedantic: hardened, stripped, a machine-readable
# copyright); named and described as installed; then (as root, when the package is not installed already)
# installed with dpkg -i, its menu entry's command started under Xvfb and
# ended as a desktop ends it (SIGTERM: the show fades out, exit code 0), the
# man pages and qex-intro-capture checked, and the package removed again.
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
# Every tag, down to the pedantic and informational ones, is a fault here.
lintian -I --pedantic "$deb" >"$work/lintian.txt" 2>&1 || true
tags=$(grep -E '^[EWIPX]: ' "$work/lintian.txt" || true)
[[ -z "$tags" ]] || { echo "$tags"; echo "FAIL: lintian -I --pedantic reports the tags above"; exit 1; }
[[ "$(dpkg-deb -f "$deb" Depends)" == *libsdl2* ]] || { echo "FAIL: no SDL2 in Depends"; exit 1; }
[[ "$(dpkg-deb -f "$deb" Recommends)" == *ffmpeg* ]] || { echo "FAIL: no ffmpeg in Recommends"; exit 1; }
dpkg-deb -c "$deb" > "$work/contents.txt"
icons=()
for size in 16 22 24 32 48 64 128 256 512; do
  icons+=("./usr/share/icons/hicolor/${size}x${size}/apps/qex-intro.png")
done
for f in ./usr/games/qex-intro ./usr/games/qex-intro-capture ./usr/share/man/man6/qex-intro.6.gz \
         ./usr/share/man/man6/qex-intro-capture.6.gz ./usr/share/applications/qex-intro.desktop \
         "${icons[@]}" ./usr/share/doc/qex-intro/copyright; do
  grep -q " $f$" "$work/contents.txt" || { echo "FAIL: $f is not in the package"; exit 1; }
done
if grep -E ' \./usr/games/' "$work/contents.txt" | grep -Ev ' \./usr/games/(qex-intro|qex-intro-capture)?$'; then
  echo "FAIL: a program in /usr/games not named qex-intro*"; exit 1
fi
# The copyright in the machine-readable format, every licence it names given.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/qex-intro/copyright >"$work/copyright"
head -1 "$work/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  { echo "FAIL: the copyright is not in the machine-readable format"; exit 1; }
for licence in $(sed -n 's/^License: //p' "$work/copyright" | sort -u); do
  awk -v l="License: $licence" '$0 == l { getline; if ($0 ~ /^ /) found = 1 } END { exit !found }' \
      "$work/copyright" || { echo "FAIL: the copyright names licence $licence without its text"; exit 1; }
done
# The man pages name the programs as installed, with a synopsis and one
# --keys entry.
for name in qex-intro qex-intro-capture; do
  page=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man6/$name.6.gz | zcat)
  upper=${name^^}
  [[ "$page" == *".TH $upper \"6\""* && "$page" == *'.SH SYNOPSIS'*".B $name"* ]] ||
    { echo "FAIL: the man page of $name does not name it $name with a synopsis"; exit 1; }
  [[ "$(sed -n '/^\.SH NAME/{n;p;}' <<<"$page")" == "$name \\- "* ]] ||
    { echo "FAIL: the man page's NAME is not $name"; exit 1; }
done
keys=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man6/qex-intro.6.gz | zcat |
       grep -c '^\\fB\\-\\-keys\\fR' || true)
[[ $keys -eq 1 ]] || { echo "FAIL: qex-intro(6) has $keys --keys entries, not one"; exit 1; }
echo "ok: $(basename "$deb"): lintian -I --pedantic reports no tag; programs, man pages, menu entry, icons"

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
for name in qex-intro qex-intro-capture; do
  [[ "$(/usr/games/$name --version)" == "$name $version" ]] ||
    { echo "FAIL: the installed $name --version: $(/usr/games/$name --version)"; exit 1; }
  [[ "$(/usr/games/$name --help | head -1)" == "Usage: $name "* ]] ||
    { echo "FAIL: the installed $name --help: $(/usr/games/$name --help | head -1)"; exit 1; }
done
/usr/games/qex-intro-capture --frames 200 >/dev/null 2>&1 || { echo "FAIL: qex-intro-capture runs"; exit 1; }
[[ "$(zcat /usr/share/man/man6/qex-intro.6.gz)" == *'.TH QEX-INTRO "6"'* ]] || { echo "FAIL: man page"; exit 1; }
# With no display, the advice names the installed programs, not the build.
nodisplay=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" /usr/games/qex-intro 2>&1 || true)
[[ "$nodisplay" == *"qex-intro-capture --pass --video"* && "$nodisplay" != *scripts/run.sh* &&
   "$nodisplay" != *platform/* ]] || { echo "$nodisplay"; echo "FAIL: qex-intro's advice without a display"; exit 1; }

# The menu entry's command, as a desktop starts it.
command=$(sed -n 's/^Exec=//p' /usr/share/applications/qex-intro.desktop)
[[ -n "$command" ]] || { echo "FAIL: no Exec= in the menu entry"; exit 1; }
source "$source_dir/scripts/lib/xvfb.sh"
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
