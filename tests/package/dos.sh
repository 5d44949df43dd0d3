#!/usr/bin/env bash
# The DOS archive: INTRO.COM (the build's own), FILE_ID.DIZ (at most 10 lines
# of at most 45 plain ASCII characters), README.TXT (the keys), LICENSE.TXT and
# THIRDPTY.TXT (the licence texts), all in DOS 8.3 names and with DOS line
# ends, nothing else; unpacked, its INTRO.COM is run in DOSBox with keys
# typed (tests/dos/dosbox-keys.sh).
# Usage: dos.sh ARCHIVE.zip INTRO.COM SOURCE_DIR.
set -euo pipefail
archive=$1
program=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cmake -E tar xf "$archive"
[[ "$(ls | tr '\n' ' ')" == "FILE_ID.DIZ INTRO.COM LICENSE.TXT README.TXT THIRDPTY.TXT " ]] ||
  { ls -l; echo "FAIL: the archive holds other files"; exit 1; }
cmp INTRO.COM "$program" || { echo "FAIL: INTRO.COM is not the build's"; exit 1; }
crlf_only() {
  # Every line ends in CR LF, and there is no other CR or LF.
  [[ $(tr -cd '\n' < "$1" | wc -c) -eq $(grep -c $'\r$' "$1") ]] &&
    [[ $(tr -cd '\r' < "$1" | wc -c) -eq $(tr -cd '\n' < "$1" | wc -c) ]] &&
    [[ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" == '\r\n' ]]
}
for f in FILE_ID.DIZ README.TXT LICENSE.TXT THIRDPTY.TXT; do
  crlf_only "$f" || { echo "FAIL: $f does not have DOS line ends"; exit 1; }
  LC_ALL=C grep -q '[^ -~'$'\r'']' "$f" && { echo "FAIL: $f is not plain ASCII"; exit 1; }
done
cmp <(tr -d '\r' < LICENSE.TXT) "$source_dir/LICENSE" || { echo "FAIL: LICENSE.TXT is not LICENSE"; exit 1; }
cmp <(tr -d '\r' < THIRDPTY.TXT) "$source_dir/packaging/THIRD-PARTY" ||
  { echo "FAIL: THIRDPTY.TXT is not packaging/THIRD-PARTY"; exit 1; }
# Every underline as long as its title.
awk '{ sub(/\r$/, "") } /^(=+|-+)$/ && length($0) != length(prev) { print; bad = 1 } { prev = $0 }
     END { exit bad }' README.TXT || { echo "FAIL: README.TXT: an underline longer or shorter than its title"; exit 1; }
lines=$(wc -l < FILE_ID.DIZ)
longest=$(tr -d '\r' < FILE_ID.DIZ | awk '{ if (length > n) n = length } END { print n }')
((lines <= 10 && longest <= 45)) ||
  { echo "FAIL: FILE_ID.DIZ has $lines lines, the longest $longest characters"; exit 1; }
# The title, the group, the credits the show names and the release date, in
# both texts (the date is this version's in NEWS.md).
date=$(sed -n "s/^## $(tr -d '\r' < FILE_ID.DIZ | sed -n '1s/^QEX intro \([0-9.]*\):.*/\1/p') (\(.*\))$/\1/p" \
       "$source_dir/NEWS.md")
[[ -n "$date" ]] || { head -1 FILE_ID.DIZ; echo "FAIL: FILE_ID.DIZ's first line names no version of NEWS.md"; exit 1; }
for f in FILE_ID.DIZ README.TXT; do
  flat=$(tr -d '\r' < "$f" | tr '\n' ' ' | tr -s ' ')
  for word in DRIFTON QEX Kestrin "The Fenro" Osmiral Morvane "$date"; do
    [[ "$flat" == *"$word"* ]] || { echo "FAIL: $f does not name '$word'"; exit 1; }
  done
done
for key in '+ / -' 'space' 'Enter' '1 - 4' 'other key'; do
  grep -qF "$key" README.TXT || { echo "FAIL: README.TXT does not name the key '$key'"; exit 1; }
done
echo "ok: the archive holds INTRO.COM, FILE_ID.DIZ ($lines lines, at most $longest characters), README.TXT and the licence texts, with DOS line ends"
"$source_dir/tests/dos/dosbox-keys.sh" "$work/INTRO.COM"
