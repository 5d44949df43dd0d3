#!/usr/bin/env bash
# Installs the Debian packages of the lists given (default: scripts/packages.txt)
# that are missing; with all of them installed it touches nothing. A line
# "package command" counts as present when the command is on PATH (npm comes
# with some builds of Node.js).
#   install-deps.sh [--for "WHAT NEEDS THEM"] [LIST...]
# It says in one line what it installs and for what; apt's own output goes to
# build/apt-install.log, whose end is shown only when the install fails. It
# waits up to 15 minutes for another apt or dpkg to let go of the lock.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
purpose=""
if [[ "${1:-}" == "--for" ]]; then
  purpose=${2:?install-deps.sh: --for needs the words for what needs the packages}
  shift 2
fi
(($#)) || set -- "$here/packages.txt"
missing=()
for list in "$@"; do
  while read -r pkg command; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    [[ -n "$command" ]] && command -v "$command" >/dev/null && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$list"
done
((${#missing[@]})) || exit 0
log="$root/build/apt-install.log"
mkdir -p "$(dirname "$log")"
echo "Installing ${#missing[@]} Debian package(s)${purpose:+ that $purpose needs}: ${missing[*]}" \
     "(apt's output: ${log#"$root/"})" >&2
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
if ! { "${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; } \
     >"$log" 2>&1; then
  echo "install-deps.sh: installing ${missing[*]} failed; the end of $log:" >&2
  tail -n 25 "$log" >&2
  exit 1
fi
