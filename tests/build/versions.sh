#!/usr/bin/env bash
# versions.sh VERSION NAME PROGRAM [NAME PROGRAM ...]: each PROGRAM --version
# prints exactly "NAME VERSION" and exits with 0; --help prints its usage on
# standard output, exits with 0 and writes no file; and with standard output
# on a full disk (/dev/full) both exit with 1 and say so on standard error.
set -euo pipefail
version=$1
shift
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; status=1; }
while (($#)); do
  name=$1 program=$2
  shift 2
  if said=$("$program" --version 2>&1); then
    [[ "$said" == "$name $version" ]] && echo "ok: $said" ||
      fail "$name --version says '$said', not '$name $version'"
  else
    fail "$name --version exits non-zero"
  fi
  mkdir "$work/$name"
  if help=$(cd "$work/$name" && "$program" --help 2>"$work/$name.err"); then
    grep -qi '^usage: ' <<< "$help" && echo "ok: $name --help prints its usage" ||
      fail "$name --help prints no usage: '$help'"
  else
    fail "$name --help exits non-zero: $(cat "$work/$name.err")"
  fi
  made=$(ls -A "$work/$name")
  [[ -z "$made" ]] || fail "$name --help wrote $made"
  for option in --version --help; do
    code=0
    "$program" $option > /dev/full 2>"$work/$name.err" || code=$?
    if [[ $code == 1 ]] && grep -q 'standard output: No space left on device' "$work/$name.err"; then
      echo "ok: $name $option > /dev/full: $(cat "$work/$name.err")"
    else
      fail "$name $option > /dev/full exits $code, saying '$(cat "$work/$name.err")'"
    fi
  done
done
exit $status
