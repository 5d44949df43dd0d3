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
if [[ ! -d node_modules/playwright-core || ! -d node_modules/puppeteer-core || ! -d node_modules/selenium-webdriver ]]; then
  npm ci --no-audit --no-fund >&2
fi
# One build at a time: the three engines' tests may start together.
exec 9>"$root/build/.web-build.lock"
flock 9
[[ -f build/web/build.ninja ]] || cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
flock -u 9
rm -rf "$work"
exec node tests/web/browser_test.mjs "$engine" build/web/platform/web/page \
  build/web/platform/web/single/intro.html "$capture" "$work"
