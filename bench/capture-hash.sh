#!/usr/bin/env bash
# SHA-256 of a long headless capture: every recorded frame (PNG), the service
# trace and the printed hint, for a fixed key script that runs through every
# detail level, every speed, all eight transitions (Enter shortening rests, in
# a rest and during a transition), hurries, and ends with Escape during a
# transition. A change that only makes the show faster must leave it as it was.
# Usage: bench/capture-hash.sh [INTRO_CAPTURE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
capture=${1:-$root/build/ci/platform/headless/intro-capture}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Loop frame n is recorded frame 128 + n.
keys="0:'+',100:' '"
add() { keys+=",$((128 + $1)):$2"; }
add 40 13                                   # Enter in the first rest
for n in $(seq 300 315); do add "$n" "'+'"; done   # up to speed 14 and past it
add 330 "' '"
add 400 "'1'"                               # level 0
add 560 13                                  # Enter during a transition
add 700 "'2'"                               # level 1
for n in $(seq 720 736); do add "$n" "'-'"; done   # down to speed 0 and past it
for n in $(seq 800 807); do add "$n" "'+'"; done
add 1000 "'3'"                              # level 2
add 1300 "'4'"                              # level 3
for n in $(seq 1400 30 2000); do add "$n" 13; done # a transition every 30 frames
for n in $(seq 1410 2 1440); do add "$n" "' '"; done
add 1500 "'1'"
add 1540 "'4'"
for n in $(seq 2010 2015); do add "$n" "'-'"; done
add 2037 27                                 # Escape during a transition

"$capture" --out "$work/frames" --trace "$work/trace.txt" --keys "$keys" > "$work/hint.txt"
frames=$(ls "$work/frames" | wc -l)
digest=$(cd "$work" && { sha256sum hint.txt trace.txt; (cd frames && sha256sum -- *); } | sha256sum)
echo "capture: $frames frames, sha256 ${digest%% *}"
