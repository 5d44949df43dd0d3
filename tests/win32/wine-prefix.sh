#!/usr/bin/env bash
# Makes a fresh Wine prefix for the tests of intro.exe (once per test run:
# wineboot takes several seconds). Without Wine it leaves none, and the cases
# skip themselves.
# Usage: wine-prefix.sh PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-common.sh"
rm -rf "$1"
if ! command -v wine >/dev/null; then
  echo "no Wine: the intro.exe cases will be skipped"
  exit 0
fi
mkdir -p "$1"
wine_environment "$1"
# No display: wineboot needs none.
DISPLAY="" wine wineboot --init > "$1.log" 2>&1 || { cat "$1.log"; echo "FAIL: wineboot"; exit 1; }
wineserver -w
[[ -f "$1/system.reg" ]] || { cat "$1.log"; echo "FAIL: wineboot made no prefix"; exit 1; }
echo "ok: Wine prefix in $1"
