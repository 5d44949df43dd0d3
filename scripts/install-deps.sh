#!/usr/bin/env bash
# Installs the Debian packages of the lists given (default: scripts/packages.txt)
# that are missing; with all of them installed it touches nothing. A line
# "package command" counts as present when the command is on PATH (npm comes
# with some builds of Node.js).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($#)) || set -- "$here/packages.txt"
missing=()
for list in "$@"; do
  while read -r pkg command; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    [[ -n "$command" ]] && command -v "$command" >/dev/null && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$list"
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
