#!/usr/bin/env bash
# Fails when a compiled object of the DOS program addresses memory through a
# 16-bit base register ((%di), (%si), (%bx), (%bp)): such an operand wraps
# inside 64 KB and cannot reach the work buffers. The start-up assembly, whose
# 8086-safe part uses 16-bit addressing on purpose, is not checked.
# Usage: check-addressing.sh OBJECT_DIR
set -euo pipefail
dir=$1
command -v objdump >/dev/null || { echo "SKIP: objdump (binutils) is not installed"; exit 77; }
mapfile -t objects < <(find "$dir" -name '*.o' ! -name startup.o | sort)
((${#objects[@]} > 0)) || { echo "FAIL: no objects under $dir"; exit 1; }
status=0
for object in "${objects[@]}"; do
  # The code is 16-bit: disassemble it as such.
  hits=$(objdump -d -M i8086 "$object" | grep -E '\(%(di|si|bx|bp)[,)]' || true)
  if [[ -n "$hits" ]]; then
    echo "FAIL: ${object#"$dir"/} uses 16-bit address bases:"
    echo "$hits" | head -10
    status=1
  fi
done
((status == 0)) && echo "ok: ${#objects[@]} objects use 32-bit addressing only"
exit $status
