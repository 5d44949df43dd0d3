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
if [[ ! -d node_modules/playwright-core || ! -d node_modules/puppeteer-core || ! -d node_modules/selenium-webdriver ]]; then
  npm ci --no-audit --no-fund >&2
fi
# One build at a time, as tests/web/browser.sh builds it.
exec 9>"$root/build/.web-build.lock"
flock 9
[[ -f build/web/build.ninja ]] || cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
flock -u 9
exec node tests/maker/maker_test.mjs "$engine" build/web/platform/web/page "$make" "$capture" "$work"
