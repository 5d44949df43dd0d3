#!/usr/bin/env bash
# Builds the web page (the web preset) and runs the browser tests on it.
#   tests/web/browser.sh INTRO_CAPTURE WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
capture=$1
work=$2
cd "$root"
if [[ ! -d node_modules/playwright-core ]]; then
  npm ci --no-audit --no-fund >&2
fi
[[ -f build/web/build.ninja ]] || cmake --preset web >/dev/null
cmake --build --preset web
rm -rf "$work"
exec node tests/web/browser_test.mjs build/web/platform/web/page "$capture" "$work"
