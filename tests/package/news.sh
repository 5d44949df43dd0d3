#!/usr/bin/env bash
# NEWS.md's newest entry is the version of CMakeLists.txt (INTRO_VERSION),
# debian/changelog is what packaging/news.py makes of NEWS.md, and news.py
# refuses a NEWS.md out of form with the line.
# Usage: news.sh PYTHON3 SOURCE_DIR
set -euo pipefail
python=$1
source_dir=$2
news="$source_dir/packaging/news.py"
newest=$("$python" "$news" version "$source_dir/NEWS.md")
[[ "$newest" == "$INTRO_VERSION" ]] ||
  { echo "FAIL: NEWS.md's newest entry is $newest, CMakeLists.txt's version $INTRO_VERSION"; exit 1; }
diff -u "$source_dir/debian/changelog" <("$python" "$news" changelog "$source_dir/NEWS.md") ||
  { echo "FAIL: debian/changelog is not made from NEWS.md (packaging/news.py changelog NEWS.md > debian/changelog)"; exit 1; }
[[ "$(head -1 "$source_dir/debian/changelog")" == "qex-intro ($INTRO_VERSION-1) "* ]] ||
  { echo "FAIL: debian/changelog's first entry is not $INTRO_VERSION-1"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Faults of form: each refused, naming its line.
while IFS='|' read -r text line; do
  printf '%b' "$text" >"$work/NEWS.md"
  if out=$("$python" "$news" changelog "$work/NEWS.md" 2>&1); then
    echo "FAIL: news.py took '$text'"; exit 1
  fi
  [[ "$out" == *"NEWS.md:$line:"* ]] || { echo "FAIL: '$text': $out (not line $line)"; exit 1; }
done <<'CASES'
# News\n\n## 1.1 (2027-01-03)\n\n- a change\n|3
# News\n\n## 1.1.0 (2027-13-03)\n\n- a change\n|3
# News\n\n## 1.0.0 (2027-01-01)\n\n- a\n\n## 1.1.0 (2027-01-03)\n\n- b\n|7
# News\n\n## 1.1.0 (2027-01-03)\n\nsome words\n|5
# News\n|1
CASES
echo "ok: NEWS.md's newest entry is $newest; debian/changelog is made from it; faults of form refused"
