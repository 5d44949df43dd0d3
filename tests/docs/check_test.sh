#!/usr/bin/env bash
# The docs check finds each kind of fault in a small tree of its own (one
# line per fault, naming the file and line and what to write instead) and
# passes a tree whose docs are right.
# Usage: check_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d "$build/docs-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs" "$work/scripts"
printf '#!/bin/sh\n# --fast\n' > "$work/scripts/run.sh"
cat > "$work/docs/good.md" <<'MD'
# Good

Run `./scripts/run.sh --fast`, then `ctest --preset ci -L capture`; see [the README](../README.md)
and `build/ci/platform/headless/intro-capture --pass --video show.mp4`.

```sh
build/default/platform/headless/intro-capture --frames 10 --out frames
```
MD
cp "$work/docs/good.md" "$work/README.md"
sed -i 's|(../README.md)|(docs/good.md)|' "$work/README.md"
run() { python3 "$source_dir/tests/docs/check.py" "$work" "$build" --no-reverse; }
out=$(run) || { echo "$out"; echo "FAIL: a right tree did not pass"; exit 1; }
cat >> "$work/README.md" <<'MD'

Broken: [a link](docs/none.md), `scripts/none.sh`, `ctest -L capture`, `ctest --preset ci -L nolabel`,
`intro-capture --no-such-option`, `bench/measure-cycles.sh report 9000`.

```sh
intro-bench --benchmark_filter=x
```

`INTRO.COM` is 12 bytes, `intro.exe` one 2 KB file; `INTRO.COM` was 9 bytes before.
MD
status=0
out=$(run) || status=$?
[[ $status -eq 1 ]] || { echo "$out"; echo "FAIL: exit $status for a tree with faults"; exit 1; }
for expected in \
    "README.md:10: the link (docs/none.md) leads nowhere" \
    "README.md:10: \`scripts/none.sh\` does not exist in the tree" \
    "README.md:10: \`ctest -L capture\` finds no tests from the source folder; add --preset ci" \
    "README.md:10: \`ctest -L nolabel\`: no test has the label 'nolabel'" \
    "README.md:11: \`intro-capture --no-such-option\`: intro-capture --help lists no --no-such-option" \
    "README.md:11: bench/measure-cycles.sh takes too long for CI" \
    "README.md:14: \`intro-bench\` is on no PATH: give its path, build/ci/bench/intro-bench"; do
  grep -qF -- "$expected" <<<"$out" || { echo "$out"; echo "FAIL: no fault '$expected'"; exit 1; }
done
# A wrong size of a built file (when the build has it), and not an earlier one.
if [[ -e "$build/platform/dos/INTRO.COM" ]]; then
  grep -qE -- '^README.md:17: `INTRO.COM` is [0-9,]+ bytes in this build, not 12 bytes' <<<"$out" ||
    { echo "$out"; echo "FAIL: no fault for INTRO.COM's wrong size"; exit 1; }
  if grep -q 'not 9 bytes' <<<"$out"; then echo "$out"; echo "FAIL: an earlier size taken for the size"; exit 1; fi
fi
if [[ -e "$build/windows/platform/win32/intro.exe" ]]; then
  grep -qE -- '^README.md:17: `intro.exe` is [0-9]+ KB \([0-9,]+ bytes\) in this build, not 2 KB' <<<"$out" ||
    { echo "$out"; echo "FAIL: no fault for intro.exe's wrong size"; exit 1; }
fi
echo "ok: the docs check passes a right tree and names each fault of a wrong one"
