#!/usr/bin/env bash
# Compiles every engine source as the DOS build must (freestanding, no
# exceptions, no RTTI, no FPU) and fails on any heap use, exception or RTTI
# support call, static constructor or guarded local static, floating point or
# 64-bit division (both become library calls that the DOS build lacks).
set -euo pipefail
# Usage: check.sh ROOT "SOURCES" (the engine library's sources, ";" between).
src=$1
sources=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
IFS=';' read -r -a files <<<"$sources"
for f in "${files[@]}"; do
  obj="$work/obj_$(echo "$f" | tr /. __).o"
  if ! clang++ -std=c++20 -m32 -march=i386 -mno-80387 -mno-mmx -mno-sse -O2 -fno-pic -ffreestanding -fno-exceptions -fno-rtti \
      -fno-use-cxa-atexit -fno-asynchronous-unwind-tables \
      -Wall -Wextra -Werror -nostdinc++ -isystem "$src/platform/freestanding/include" -I"$src/src" -c "$f" -o "$obj"; then
    echo "FAIL: $f does not compile freestanding"; status=1; continue
  fi
  bad=$(nm -u "$obj" | awk '{print $2}' | grep -E '^(_Zn[wa]|_Zd[la]|malloc|calloc|realloc|free|__cxa_|_Unwind|__gxx_personality|_ZTI|_ZTV|__dynamic_cast|atexit)' || true)
  if [[ -n "$bad" ]]; then echo "FAIL: $f uses $(echo $bad)"; status=1; fi
  soft=$(nm -u "$obj" | awk '{print $2}' | grep -E '^__(add|sub|mul|div|neg|fix|float|extend|trunc|cmp|eq|ne|lt|le|gt|ge|unord)[a-z]*[sdtx]f[0-9a-z]*$' || true)
  if [[ -n "$soft" ]]; then echo "FAIL: $f uses floating point ($(echo $soft))"; status=1; fi
  div64=$(nm -u "$obj" | awk '{print $2}' | grep -E '^__(u?div|u?mod)di3$' || true)
  if [[ -n "$div64" ]]; then echo "FAIL: $f uses 64-bit division ($(echo $div64))"; status=1; fi
  if readelf -S -W "$obj" | grep -q -E '\.(init_array|ctors)'; then
    echo "FAIL: $f has a static constructor"; status=1
  fi
  other=$(nm -u "$obj" | awk '{print $2}' | grep -v -E '^(memcpy|memset|memmove)$' || true)
  for sym in $other; do
    # Anything else undefined must be defined by another engine object.
    echo "$sym" >> "$work/undefined.txt"
  done
done
if [[ -f "$work/undefined.txt" ]]; then
  defined=$(nm --defined-only "$work"/*.o | awk 'NF==3{print $3}' | sort -u)
  while read -r sym; do
    if ! grep -qx "$sym" <<<"$defined"; then
      case "$sym" in
        printText|exitProgram|setVideoMode|readDacBlock|setDacBlock|waitRetrace|writeDac|keyWaiting|readKey|videoMemory) ;;
        virtualScreen|savedBackground|pageBuffer|pageBufferNext|windowStrip|pageMasks|glyphStore|reflectionTint) ;; # the platform's work memory
        _Z*) demangled=$(c++filt "$sym"); case "$demangled" in
               printText*|exitProgram*|setVideoMode*|readDacBlock*|setDacBlock*|waitRetrace*|writeDac*|keyWaiting*|readKey*|videoMemory*) ;;
               *) echo "FAIL: $demangled comes from outside the engine"; status=1;; esac;;
        *) echo "FAIL: $sym comes from outside the engine"; status=1;;
      esac
    fi
  done < <(sort -u "$work/undefined.txt")
fi
[[ $status -eq 0 ]] && echo "freestanding: ${#files[@]} engine sources clean"
exit $status
