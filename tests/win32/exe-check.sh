#!/usr/bin/env bash
# intro.exe is one file for 64-bit Windows that imports only system DLLs
# (nothing of MinGW's runtime: libstdc++, libgcc and winpthread are linked
# in); the Windows archive holds it, a README.txt and the licence texts
# (LICENSE.txt, THIRD-PARTY.txt with the runtime's notices) with CR LF line
# ends.
# Usage: exe-check.sh INTRO_EXE [ARCHIVE]
set -euo pipefail
exe=$1
archive=${2:-}
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || { echo "SKIP: $objdump is not installed"; exit 77; }
headers=$("$objdump" -p "$exe")
grep -q 'file format pei-x86-64' <<< "$headers" || { echo "FAIL: $exe is not a 64-bit PE file"; exit 1; }
system=" GDI32.dll KERNEL32.dll msvcrt.dll ole32.dll USER32.dll WINMM.dll windowscodecs.dll "
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$headers")
for dll in $dlls; do
  [[ "$system" == *" $dll "* ]] || { echo "FAIL: $exe imports $dll"; exit 1; }
done
echo "ok: $exe ($(stat -c %s "$exe") bytes) imports only:" $dlls
[[ -n "$archive" ]] || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
archive=$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")
(cd "$work" && cmake -E tar xf "$archive")
[[ "$(cd "$work" && ls | tr '\n' ' ')" == "LICENSE.txt README.txt THIRD-PARTY.txt intro.exe " ]] ||
  { ls -l "$work"; echo "FAIL: $archive holds other files than intro.exe, README.txt and the licence texts"; exit 1; }
cmp -s "$work/intro.exe" "$exe" || { echo "FAIL: the archive's intro.exe is not the built one"; exit 1; }
for text in README.txt LICENSE.txt THIRD-PARTY.txt; do
  lines=$(wc -l < "$work/$text")
  crlf=$(grep -c $'\r$' "$work/$text" || true)
  [[ "$lines" -gt 0 && "$lines" == "$crlf" ]] ||
    { echo "FAIL: $text: $crlf of $lines lines end in CR LF"; exit 1; }
done
awk '{ sub(/\r$/, "") } /^(=+|-+)$/ && length($0) != length(prev) { print; bad = 1 } { prev = $0 }
     END { exit bad }' "$work/README.txt" ||
  { echo "FAIL: README.txt: an underline longer or shorter than its title"; exit 1; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cmp -s <(tr -d '\r' < "$work/LICENSE.txt") "$source_dir/LICENSE" || { echo "FAIL: LICENSE.txt is not LICENSE"; exit 1; }
# packaging/THIRD-PARTY, then the notices of the MinGW-w64 runtime parts
# linked in (the map beside intro.exe: packaging/windows/notices.py).
[[ "$(tr -d '\r' < "$work/THIRD-PARTY.txt" | head -c "$(stat -c %s "$source_dir/packaging/THIRD-PARTY")")" == \
   "$(cat "$source_dir/packaging/THIRD-PARTY")" ]] ||
  { echo "FAIL: THIRD-PARTY.txt does not start with packaging/THIRD-PARTY"; exit 1; }
for notice in "4. The MinGW-w64 runtime in intro.exe" "Copyright (c) 2009-2016 the mingw-w64 project" \
              "Copyright (C) 1997-2001 Lucent Technologies" "Written by Keith Marshall"; do
  grep -qF "$notice" "$work/THIRD-PARTY.txt" || { echo "FAIL: THIRD-PARTY.txt lacks '$notice'"; exit 1; }
done
echo "ok: $archive: intro.exe, README.txt and the licence texts (CR LF)"
