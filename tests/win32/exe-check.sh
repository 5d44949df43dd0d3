#!/usr/bin/env bash
# intro.exe is one file for 64-bit Windows that imports only system DLLs
# (nothing of MinGW's runtime: libstdc++, libgcc and winpthread are linked
# in); the Windows archive holds it and a README.TXT with CR LF line ends.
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
[[ "$(cd "$work" && ls | tr '\n' ' ')" == "README.TXT intro.exe " ]] ||
  { ls -l "$work"; echo "FAIL: $archive holds other files than intro.exe and README.TXT"; exit 1; }
cmp -s "$work/intro.exe" "$exe" || { echo "FAIL: the archive's intro.exe is not the built one"; exit 1; }
lines=$(wc -l < "$work/README.TXT")
crlf=$(grep -c $'\r$' "$work/README.TXT" || true)
[[ "$lines" -gt 0 && "$lines" == "$crlf" ]] ||
  { echo "FAIL: README.TXT: $crlf of $lines lines end in CR LF"; exit 1; }
echo "ok: $archive: intro.exe and README.TXT ($lines lines, CR LF)"
