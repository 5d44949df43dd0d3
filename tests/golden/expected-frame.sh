#!/usr/bin/env bash
# The expected picture of one recorded frame of a golden record, remade by the
# show that wrote the record: the commit that last changed RECORD is exported
# into CACHE/<commit>, its intro-capture built there (once; later calls reuse
# it) and run with the record's keys up to FRAME.
# Usage: tests/golden/expected-frame.sh RECORD FRAME OUT.png CACHE
set -euo pipefail
record=$1 frame=$2 out=$3 cache=$4
dir=$(cd "$(dirname "$record")" && pwd)
root=$(git -C "$dir" rev-parse --show-toplevel 2>/dev/null) || {
    echo "no git checkout around $record: no earlier show to rebuild" >&2
    exit 1
}
path=$(realpath --relative-to="$root" "$dir/$(basename "$record")")
if ! git -C "$root" diff --quiet HEAD -- "$path"; then
    echo "$path has uncommitted changes: no commit holds the show that wrote it" >&2
    exit 1
fi
commit=$(git -C "$root" log -1 --format=%H -- "$path")
if [ -z "$commit" ]; then
    echo "no commit of $path in this clone (shallow?): no earlier show to rebuild" >&2
    exit 1
fi
place=$cache/$commit
capture=$place/build/platform/headless/intro-capture
if [ ! -x "$capture" ]; then
    echo "building intro-capture at $commit (the commit that last changed $path) in $place" >&2
    rm -rf "$place"
    mkdir -p "$place/source"
    git -C "$root" archive "$commit" | tar -x -C "$place/source"
    cmake -S "$place/source" -B "$place/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF -DINTRO_BUILD_DESKTOP=OFF \
        > "$place/configure.log" 2>&1 || { cat "$place/configure.log" >&2; exit 1; }
    cmake --build "$place/build" --target intro-capture -j4 > "$place/build.log" 2>&1 ||
        { tail -n 30 "$place/build.log" >&2; exit 1; }
fi
keys=$(git -C "$root" show "$commit:$path" | sed -n 's/^keys //p')
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
"$capture" --keys "$keys" --frames "$frame" --out "$frames" > /dev/null 2>&1 || true
picture=$(printf '%s/frame-%06d.png' "$frames" "$frame")
if [ ! -f "$picture" ]; then
    echo "the show at $commit records fewer than $frame frames with these keys" >&2
    exit 1
fi
cp "$picture" "$out"
