#!/usr/bin/env bash
# Builds the web page and measures its pacing in headless Chromium (see
# web-pacing.mjs).   bench/web-pacing.sh [SECONDS per detail level, default 30 [QUERY]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[[ -d node_modules/playwright-core ]] || npm ci --no-audit --no-fund >&2
[[ -f build/web/build.ninja ]] || cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
exec node bench/web-pacing.mjs build/web/platform/web/page "${1:-30}" ${2:+"$2"}
