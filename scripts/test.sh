#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" "$root/scripts/packages-run.txt" "$root/scripts/packages.txt"
cmake --preset ci -S "$root" >/dev/null
cmake --build --preset ci
ctest --preset ci
# The soak runs under the sanitizers, in builds of their own, and the fuzzers.
"$root/tests/soak/sanitizers.sh" 100000
