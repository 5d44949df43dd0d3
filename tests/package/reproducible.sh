#!/usr/bin/env bash
# Two releases of the commit checked out, made by scripts/release.sh in two
# clones at two paths of different lengths (and names), are the same byte for
# byte: every artefact and SHA256SUMS. (The changes not committed are in
# neither: the test is of HEAD.)
# Usage: reproducible.sh SOURCE_DIR. Exit 77 (skipped) outside a git
# checkout or without a tool the release needs.
set -euo pipefail
source_dir=$1
git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null 2>&1 ||
  { echo "SKIP: $source_dir is not a git checkout"; exit 77; }
for tool in dpkg-buildpackage dh lintian emcc node appstreamcli desktop-file-validate \
            x86_64-w64-mingw32-g++-posix clang++ ld.lld; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
commit=$(git -C "$source_dir" rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first="$work/a/qex-intro"
second="$work/a-longer-path/somewhere/else/intro-copy"
for clone in "$first" "$second"; do
  mkdir -p "$(dirname "$clone")"
  git clone -q --no-checkout "$source_dir" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  "$clone/scripts/release.sh" >"$clone.log" 2>&1 ||
    { tail -n 30 "$clone.log"; echo "FAIL: scripts/release.sh in $clone"; exit 1; }
done
(cd "$first/out/release" && ls) >"$work/first.txt"
(cd "$second/out/release" && ls) >"$work/second.txt"
diff "$work/first.txt" "$work/second.txt" || { echo "FAIL: the two releases hold other files"; exit 1; }
[[ $(wc -l <"$work/first.txt") -ge 8 ]] || { cat "$work/first.txt"; echo "FAIL: artefacts missing"; exit 1; }
differ=0
while read -r artefact; do
  cmp -s "$first/out/release/$artefact" "$second/out/release/$artefact" ||
    { echo "FAIL: $artefact differs between $first and $second (diffoscope shows how)"; differ=1; }
done <"$work/first.txt"
((differ == 0)) || exit 1
echo "ok: the two releases of $(git -C "$source_dir" rev-parse --short HEAD) are the same byte for byte:"
(cd "$first/out/release" && cat SHA256SUMS)
