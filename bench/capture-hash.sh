#!/usr/bin/env bash
# SHA-256 of a long headless capture: every recorded frame (PNG), the service
# trace and the printed hint, for the key script of the golden test's tour,
# which runs through every detail level, every speed, all eight transitions
# (Enter shortening rests, in a rest and during a transition), hurries, and
# ends with Escape during a transition. A change that only makes the show
# faster must leave it as it was.
# Usage: bench/capture-hash.sh [INTRO_CAPTURE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
capture=${1:-$root/build/ci/platform/headless/intro-capture}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The key script of the golden test's tour (tests/golden/runs/tour.golden).
keys=$(sed -n 's/^keys //p' "$root/tests/golden/runs/tour.golden")

"$capture" --out "$work/frames" --trace "$work/trace.txt" --keys "$keys" > "$work/hint.txt"
frames=$(ls "$work/frames" | wc -l)
digest=$(cd "$work" && { sha256sum hint.txt trace.txt; (cd frames && sha256sum -- *); } | sha256sum)
echo "capture: $frames frames, sha256 ${digest%% *}"
