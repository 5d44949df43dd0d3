#!/usr/bin/env bash
# Builds the web page (the web preset) and runs the browser tests on it in one
# engine: chromium, firefox or webkit.
#   tests/web/browser.sh ENGINE INTRO_CAPTURE WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
engine=$1
capture=$2
work=$3
cd "$root"
. "$root/scripts/lib/web-build.sh"
web_build "$root"
rm -rf "$work"
exec node tests/web/browser_test.mjs "$engine" build/web/platform/web/page \
  build/web/platform/web/single/intro.html "$capture" "$work"
