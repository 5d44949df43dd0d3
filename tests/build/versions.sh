#!/usr/bin/env bash
# versions.sh VERSION NAME PROGRAM [NAME PROGRAM ...]: each PROGRAM --version
# prints exactly "NAME VERSION" and exits with 0.
set -euo pipefail
version=$1
shift
status=0
while (($#)); do
  name=$1 program=$2
  shift 2
  said=$("$program" --version 2>&1) || { echo "FAIL: $name --version exits non-zero"; status=1; continue; }
  if [[ "$said" == "$name $version" ]]; then
    echo "ok: $said"
  else
    echo "FAIL: $name --version says '$said', not '$name $version'"; status=1
  fi
done
exit $status
