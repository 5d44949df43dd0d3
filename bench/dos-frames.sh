#!/usr/bin/env bash
# The DOS program's frames against those of an earlier commit: builds the
# instruction-counting twin (bench/dos-instructions.sh) of this tree and of
# REF, runs both natively for FRAMES loop frames at each detail level, and
# compares the hash of every loop frame's screen and DAC writes. A change that
# only makes the 386 build faster must print "same".
# Needs the DOS build of this tree: cmake --build --preset ci --target intro-dos
# Usage: bench/dos-frames.sh REF [FRAMES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ref=${1:?usage: bench/dos-frames.sh REF [FRAMES]}
frames=${2:-5000}
work=$(mktemp -d)
cleanup() {
  git -C "$root" worktree remove --force "$work/ref" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

git -C "$root" worktree add --detach "$work/ref" "$ref" > /dev/null
(cd "$work/ref" && cmake --preset ci -B "$work/ref-build" > "$work/ref-build.log" 2>&1 &&
  cmake --build "$work/ref-build" --target intro-dos >> "$work/ref-build.log" 2>&1) ||
  { tail -20 "$work/ref-build.log"; exit 1; }
# The twin of this tree's script builds either tree's objects.
TWIN_OUT=$work/twin-ref "$root/bench/dos-instructions.sh" "$work/ref-build" > /dev/null
TWIN_OUT=$work/twin-now "$root/bench/dos-instructions.sh" "$root/build/ci" > /dev/null
status=0
for level in 3 2 1 0; do
  key=$(printf "\\x$(printf %x $((49 + level)))")
  "$work/twin-ref" "$frames" "$key" frames > "$work/ref.$level" || true
  "$work/twin-now" "$frames" "$key" frames > "$work/now.$level" || true
  if cmp -s "$work/ref.$level" "$work/now.$level" && [[ -s $work/now.$level ]]; then
    echo "level $level: same, $(wc -l < "$work/now.$level") loop frames"
  else
    echo "level $level: DIFFERENT from $ref at:"
    diff "$work/ref.$level" "$work/now.$level" | head -5
    status=1
  fi
done
exit $status
