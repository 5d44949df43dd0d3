#!/usr/bin/env bash
# Builds the web page (the web preset, make.html with it) and runs
# tests/maker/maker_test.mjs in one engine: chromium, firefox or webkit.
#   tests/maker/maker.sh ENGINE INTRO_MAKE INTRO_CAPTURE WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
engine=$1
make=$2
capture=$3
work=$4
cd "$root"
. "$root/scripts/lib/web-build.sh"
web_build "$root"
exec node tests/maker/maker_test.mjs "$engine" build/web/platform/web/page "$make" "$capture" "$work"
