#!/usr/bin/env bash
# Builds the web page (the web preset), makes the second intro's page with
# intro-make (the page as its player) and its link, and runs
# tests/make/web_second.mjs on them in one engine: chromium, firefox or webkit.
#   tests/make/web-second.sh ENGINE INTRO_MAKE CAPTURE_SECOND WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
engine=$1
make=$2
capture=$3
work=$4
cd "$root"
. "$root/scripts/lib/web-build.sh"
web_build "$root"
rm -rf "$work"
mkdir -p "$work"
"$make" tests/make/second --players build/web/players --out "$work/made" 2>/dev/null
"$make" tests/make/second --link > "$work/link.txt" 2>/dev/null
exec node tests/make/web_second.mjs "$engine" "$work/made/intro.html" \
  build/web/platform/web/single/intro.html "$work/link.txt" "$capture" "$work/browser"
