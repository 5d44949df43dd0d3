#!/usr/bin/env bash
# Installs the Debian packages in scripts/packages.txt that are missing. A
# line "package command" counts as present when the command is on PATH (npm
# comes with some builds of Node.js).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r pkg command; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  [[ -n "$command" ]] && command -v "$command" >/dev/null && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$here/packages.txt"
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
