#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --for "building and running every test" "$root/scripts/packages-run.txt" "$root/scripts/packages.txt"
# The browser tests' drivers (playwright-core, puppeteer-core, selenium-webdriver),
# exactly as package-lock.json pins them; none downloads a browser.
(cd "$root" && npm ci --no-audit --no-fund --loglevel=error >&2)
cmake --preset ci -S "$root" >/dev/null
cmake --build --preset ci
ctest --preset ci
# The soak runs under the sanitizers, in builds of their own, and the fuzzers.
"$root/tests/soak/sanitizers.sh" 100000
