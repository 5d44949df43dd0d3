#!/usr/bin/env bash
# Builds the web page and measures what a seek costs in headless Chromium (see
# web-seek.mjs).   bench/web-seek.sh [RUNS, default 9]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[[ -d node_modules/playwright-core ]] || npm ci --no-audit --no-fund >&2
[[ -f build/web/build.ninja ]] || cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
exec node bench/web-seek.mjs build/web/platform/web/page "${1:-9}"
