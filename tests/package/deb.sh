#!/usr/bin/env bash
# The Debian package: built by dpkg-buildpackage (debian/) from a copy of the
# source tree as a distribution builds it, with a -dbgsym package; accepted
# by lintian with no tag at all (-I --pedantic); its metainfo and menu entry
# valid (appstreamcli, desktop-file-validate); its copyright carrying every
# notice intro.exe's link map calls for; named and described as installed;
# then installed with dpkg -i into a root of its own (never the machine's
# dpkg database), its menu entry's command started under Xvfb and ended as a
# desktop ends it (SIGTERM: the show fades out, exit code 0), the man pages
# and qex-intro-capture checked, and the package removed again; the root
# always goes at the end.
# Usage: deb.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) without
# dpkg-buildpackage, debhelper or lintian.
set -euo pipefail
build=$1
source_dir=$2
for tool in dpkg-buildpackage dh dpkg-deb lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
installed=false
intro_pid=""
cleanup() {
  [[ -n "$intro_pid" ]] && kill -KILL "$intro_pid" 2>/dev/null
  if $installed; then
    dpkg --root="$work/root" --force-not-root -r qex-intro >"$work/cleanup.log" 2>&1 ||
      { cat "$work/cleanup.log"; echo "cleanup: dpkg -r failed (the root is removed anyway)"; }
  fi
  [[ $(type -t xvfb_stop) == function ]] && xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

# The source as the tarball has it: the files git knows (with their changes
# not yet committed), or without git the tree less its build outputs.
version=$("$build/platform/headless/intro-capture" --version | cut -d' ' -f2)
src="$work/qex-intro-$version"
mkdir -p "$src"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
     tar --null -cf - -T -) | tar -xf - -C "$src"
else
  tar -C "$source_dir" --exclude=./build --exclude=./out --exclude=./node_modules -cf - . | tar -xf - -C "$src"
fi
(cd "$src" && DEB_BUILD_OPTIONS="parallel=4" dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log"; echo "FAIL: dpkg-buildpackage -us -uc -b"; exit 1; }
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb="$work/qex-intro_${version}-1_$arch.deb"
[[ -s "$deb" ]] || { ls "$work"; echo "FAIL: no package qex-intro_${version}-1_$arch.deb"; exit 1; }
[[ -s "$work/qex-intro-dbgsym_${version}-1_$arch.deb" ]] || { ls "$work"; echo "FAIL: no -dbgsym package"; exit 1; }
# Every tag, down to the pedantic and informational ones, is a fault here.
lintian -I --pedantic "$work"/qex-intro_*.changes >"$work/lintian.txt" 2>&1 || true
tags=$(grep -E '^[EWIPXO]: ' "$work/lintian.txt" || true)
[[ -z "$tags" ]] || { echo "$tags"; echo "FAIL: lintian -I --pedantic reports the tags above"; exit 1; }
[[ "$(dpkg-deb -f "$deb" Depends)" == *libsdl2* ]] || { echo "FAIL: no SDL2 in Depends"; exit 1; }
[[ "$(dpkg-deb -f "$deb" Recommends)" == *ffmpeg* ]] || { echo "FAIL: no ffmpeg in Recommends"; exit 1; }
mkdir "$work/files"
dpkg-deb -x "$deb" "$work/files"
app=io.github.qex_intro.qex_intro
appstreamcli validate --no-net "$work/files/usr/share/metainfo/$app.metainfo.xml" ||
  { echo "FAIL: appstreamcli validate --no-net"; exit 1; }
desktop-file-validate "$work/files/usr/share/applications/$app.desktop" ||
  { echo "FAIL: desktop-file-validate"; exit 1; }
grep -q "<release version=\"$version\"" "$work/files/usr/share/metainfo/$app.metainfo.xml" ||
  { echo "FAIL: the metainfo has no release $version"; exit 1; }
# The notices intro.exe owes, from its link map in the package's build.
map="$src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/windows/platform/win32/intro.map"
if [[ -e "$src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/windows" ]]; then
  python3 "$source_dir/packaging/windows/notices.py" "$map" --check "$work/files/usr/share/doc/qex-intro/copyright" ||
    { echo "FAIL: the package's copyright lacks notices intro.exe owes"; exit 1; }
fi
dpkg-deb -c "$deb" > "$work/contents.txt"
icons=()
for size in 16 22 24 32 48 64 128 256 512; do
  icons+=("./usr/share/icons/hicolor/${size}x${size}/apps/qex-intro.png")
done
for f in ./usr/games/qex-intro ./usr/games/qex-intro-capture ./usr/share/man/man6/qex-intro.6.gz \
         ./usr/share/man/man6/qex-intro-capture.6.gz ./usr/share/applications/$app.desktop \
         ./usr/share/metainfo/$app.metainfo.xml ./usr/share/qex-intro/INTRO.COM \
         "${icons[@]}" ./usr/share/doc/qex-intro/copyright ./usr/share/doc/qex-intro/changelog.gz; do
  grep -q " $f$" "$work/contents.txt" || { echo "FAIL: $f is not in the package"; exit 1; }
done
if grep -E ' \./usr/games/' "$work/contents.txt" | grep -Ev ' \./usr/games/(qex-intro|qex-intro-capture|qex-intro-make)?$'; then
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

# Installed with dpkg into a root of its own (--root: a dpkg database of its
# own, so the machine's packages and dpkg's lock are never touched, and the
# test runs as any user); the package has no maintainer scripts to run there.
# Its dependencies are the machine's own: each one must be installed here
# (read from the machine's database, which needs no lock).
for dep in $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/^ *([^ (|]+).*/\1/'); do
  dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q 'install ok installed' ||
    { echo "FAIL: the package depends on $dep, which is not installed on this machine"; exit 1; }
done
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg=(dpkg --root="$root" --force-not-root)
"${dpkg[@]}" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; echo "FAIL: dpkg -i"; exit 1; }
installed=true
[[ "$("${dpkg[@]}" -s qex-intro 2>&1 | sed -n 's/^Status: //p')" == "install ok installed" ]] ||
  { cat "$work/dpkg.log"; echo "FAIL: dpkg -i did not install qex-intro"; exit 1; }
games="$root/usr/games"
for name in qex-intro qex-intro-capture; do
  [[ "$("$games/$name" --version)" == "$name $version" ]] ||
    { echo "FAIL: the installed $name --version: $("$games/$name" --version)"; exit 1; }
  [[ "$("$games/$name" --help | head -1)" == "Usage: $name "* ]] ||
    { echo "FAIL: the installed $name --help: $("$games/$name" --help | head -1)"; exit 1; }
done
report=$(cd "$work" && "$games/qex-intro-capture" --frames 200 2>&1 >/dev/null) ||
  { echo "$report"; echo "FAIL: qex-intro-capture runs"; exit 1; }
[[ "$report" == "qex-intro-capture: 200 frames recorded"* ]] ||
  { echo "$report"; echo "FAIL: qex-intro-capture's report does not name it so"; exit 1; }
[[ "$(zcat "$root/usr/share/man/man6/qex-intro.6.gz")" == *'.TH QEX-INTRO "6"'* ]] ||
  { echo "FAIL: man page"; exit 1; }
# With no display, the advice names the installed programs, not the build.
nodisplay=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" "$games/qex-intro" 2>&1 || true)
[[ "$nodisplay" == *"qex-intro-capture --pass --video"* && "$nodisplay" != *scripts/run.sh* &&
   "$nodisplay" != *platform/* ]] || { echo "$nodisplay"; echo "FAIL: qex-intro's advice without a display"; exit 1; }

# The menu entry's command, as a desktop starts it (its /usr/games is the
# root's), until the window is up (the hint is printed once it is: waited
# for, at most 60 s), then ended as a desktop ends it.
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app.desktop")
[[ "$command" == /usr/games/qex-intro ]] || { echo "FAIL: the menu entry runs '$command'"; exit 1; }
source "$source_dir/scripts/lib/xvfb.sh"
cd "$work"
HOME="$work" SDL_AUDIODRIVER=dummy "$root$command" >"$work/intro.out" 2>"$work/intro.err" &
intro_pid=$!
for _ in $(seq 600); do
  grep -q 'Hint:' "$work/intro.out" 2>/dev/null && break
  kill -0 "$intro_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$intro_pid" 2>/dev/null || { cat "$work/intro.err"; echo "FAIL: '$command' ended at once"; exit 1; }
grep -q 'Hint:' "$work/intro.out" || { cat "$work/intro.err"; echo "FAIL: no hint from '$command' in 60 s"; exit 1; }
kill -TERM "$intro_pid"
status=0
wait "$intro_pid" || status=$?
intro_pid=""
[[ $status -eq 0 ]] || { cat "$work/intro.err"; echo "FAIL: '$command' exit code $status"; exit 1; }
"${dpkg[@]}" -r qex-intro >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; echo "FAIL: dpkg -r"; exit 1; }
installed=false
[[ ! -e "$games/qex-intro" ]] || { echo "FAIL: $games/qex-intro left after dpkg -r"; exit 1; }
echo "ok: installed with dpkg -i into a root of its own, '$command' ran in a window and ended with 0 on SIGTERM, removed"
