#!/usr/bin/env bash
# The floors of the code (docs/architecture.md), held: every quoted include
# in src/, platform/ and tools/ names a folder its own folder may use, by a
# path from the root (src/ for the engine's own); a bare name only for a file
# beside the includer. Tests and benchmarks may include what they test, by
# the same kinds of path (tests/ for their own support).
#
# Usage: check.sh ROOT          fails, naming each include out of order
#        check.sh ROOT --list   the includes between folders, counted
set -euo pipefail
root=$1
cd "$root"

# The engine, bottom up: a module may include its own files and those of
# the modules it names. A rule that names a file (a path with an ending)
# allows that one file of its folder and no other.
declare -A may=(
  [src/shared]=""
  [src/palette]="src/shared"
  [src/resources]="src/palette src/shared"
  [src/scroller]="src/resources src/palette src/shared"
  [src/window]="src/resources src/palette src/shared"
  [src/shell]="src/scroller src/window src/resources src/palette src/shared"
  # The platform layer: its floors, then the front ends and the tools. The
  # engine is reached through its headers (any src/ module).
  [platform/freestanding]=""
  [platform/files]=""
  [platform/vga]="src platform/files"
  [platform/png]="platform/vga platform/files"
  [platform/windowed]="src platform/vga platform/files"
  [platform/headless]="src platform/vga platform/png platform/files"
  [platform/sdl]="src platform/vga platform/png platform/windowed platform/files"
  [platform/web]="src platform/vga platform/windowed platform/files"
  [platform/win32]="src platform/vga platform/windowed platform/files"
  [platform/dos]="src platform/vga/frame_rule.h"
  [tools]="platform/files"
  [tools/*]="tools src platform/vga platform/png platform/files"
  [tools/icon]="tools tools/picture/codec.h src platform/vga platform/png platform/files"
  [tools/make]="tools tools/font/font_grid.h tools/font/face_raster.h tools/picture/codec.h src platform/vga platform/png platform/files"
  [tools/maker]="tools tools/make/definition.h tools/make/fit.h tools/font/font_grid.h tools/picture/codec.h src platform/vga platform/png platform/files"
)

# The folder a file belongs to for these rules.
folderOf() {
  local dir
  dir=$(dirname "$1")
  case $dir in
    src/resources/data) echo src/resources ;;
    src/* | platform/*) echo "$dir" | cut -d/ -f1-2 ;;
    tools) echo tools ;;
    tools/*) echo "$dir" | cut -d/ -f1-2 ;;
    *) echo "$dir" ;;
  esac
}

allowed() { # from to-folder to-file
  local rules=${may[$1]-} pattern
  if [[ -z ${may[$1]+set} ]]; then
    case $1 in tools/*) rules=${may[tools/*]} ;; *) return 1 ;; esac
  fi
  for pattern in $rules; do
    [[ $2 == "$pattern" || $3 == "$pattern" || ($pattern == src && $2 == src/*) ]] && return 0
  done
  return 1
}

status=0
declare -A edges=()
while IFS= read -r file; do
  from=$(folderOf "$file")
  while IFS= read -r name; do
    if [[ $name != */* ]]; then
      if [[ ! -e $(dirname "$file")/$name ]]; then
        echo "FAIL: $file: \"$name\" is a bare name for a file of another folder"
        status=1
      fi
      continue
    fi
    if [[ -e $name ]]; then
      target=$name
    elif [[ -e src/$name ]]; then
      target=src/$name
    elif [[ $file == tests/* && -e tests/$name ]]; then
      target=tests/$name
    else
      echo "FAIL: $file: \"$name\" is not a path from the root or src/"
      status=1
      continue
    fi
    [[ $file == tests/* || $file == bench/* ]] && continue
    to=$(folderOf "$target")
    [[ $to == "$from" ]] && continue
    edges["$from -> $to"]=$((${edges["$from -> $to"]:-0} + 1))
    if ! allowed "$from" "$to" "$target"; then
      echo "FAIL: $file includes \"$name\": $from may not include $to"
      status=1
    fi
  done < <(sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/p' "$file")
done < <(git ls-files 'src/*' 'platform/*' 'tools/*' 'tests/*' 'bench/*' | grep -E '\.(cpp|h|S)$')

if [[ ${2:-} == --list ]]; then
  for edge in "${!edges[@]}"; do
    echo "$edge  (${edges[$edge]})"
  done | sort
  exit 0
fi
[[ $status -eq 0 ]] && echo "includes: every include of src/, platform/ and tools/ in order"
exit $status
