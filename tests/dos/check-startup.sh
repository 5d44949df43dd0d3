#!/usr/bin/env bash
# Fails when the start-up code that runs before the CPU check has passed
# (from _start through the failure path's closing int 21h) holds an instruction an 8086 does not have: an
# operand- or address-size prefix (66h, 67h), a 0Fh opcode (386 near
# conditional jumps among them), or an 80186+ form such as PUSH imm.
# Usage: check-startup.sh STARTUP_OBJECT
set -euo pipefail
object=$1
command -v objdump >/dev/null || { echo "SKIP: objdump (binutils) is not installed"; exit 77; }
# The SMSW itself runs only once the CPU is known to be a 386.
listing=$(objdump -d -M i8086 "$object" |
  awk 'done {next} /<_start>:/ {on = 1; next} on && /smsw/ {next}
       on {print} on && /int +\$0x21/ && ++n == 2 {done = 1}')
[[ -n "$listing" ]] || { echo "FAIL: no _start in $object"; exit 1; }
bad=$(awk -F'\t' 'NF >= 3 {
        split($2, b, " ");
        op = b[1];
        if (op == "66" || op == "67" || op == "0f" || op == "68" || op == "6a" || op == "c8" || op == "c9" || op == "60" || op == "61" || op == "c0" || op == "c1")
          print
      }' <<<"$listing")
if [[ -n "$bad" ]]; then
  echo "FAIL: start-up code before the CPU check that an 8086 cannot run:"
  echo "$bad"
  exit 1
fi
echo "ok: $(wc -l <<<"$listing") instructions before the CPU check passes are 8086 code"
