#!/usr/bin/env bash
# Runs a DOS test build in Bochs under Xvfb. Bochs enforces segment limits, so
# a fault in flat real mode shows here. Bochs has no DOS: the boot sector
# (bochs/boot.S) loads the program from a floppy image, gives it a PSP and the
# two DOS calls it makes, and reports its text and exit code on port E9h.
#   bochs-run.sh end      BOOT.BIN INTRO.COM  -> the hint, the stack report, exit 0
#   bochs-run.sh nomemory BOOT.BIN INTRO.COM  -> the memory message, exit 1
#   bochs-run.sh bytes    BOOT.BIN BYTES.COM  -> "bytes: ok", exit 0
#   bochs-run.sh v86      BOOT.BIN INTRO.COM V86.BIN -> in virtual-8086 mode
#                         (bochs/v86.S): the mode's message, exit 1
# Exit 77 (skipped) when Bochs or Xvfb is not installed.
set -euo pipefail
mode=$1
boot=$2
program=$3
monitor=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
command -v bochs >/dev/null || { echo "SKIP: bochs is not installed"; exit 77; }
for file in /usr/share/bochs/BIOS-bochs-latest /usr/share/bochs/VGABIOS-lgpl-latest; do
  [[ -f $file ]] || { echo "SKIP: $file is missing (bochsbios, vgabios)"; exit 77; }
done
[[ -f /usr/lib/x86_64-linux-gnu/bochs/plugins/libbx_x_gui.so || -n "$(find /usr/lib -name 'libbx_x_gui.so' -print -quit 2>/dev/null)" ]] \
  || { echo "SKIP: Bochs's X display (bochs-x) is not installed"; exit 77; }

work=$(mktemp -d)
source "$here/../../scripts/lib/xvfb.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT

dd if=/dev/zero of="$work/floppy.img" bs=512 count=2880 status=none
dd if="$boot" of="$work/floppy.img" conv=notrunc status=none
dd if="$program" of="$work/floppy.img" bs=512 seek=1 conv=notrunc status=none
[[ -z "$monitor" ]] || dd if="$monitor" of="$work/floppy.img" bs=512 seek=129 conv=notrunc status=none
cat > "$work/bochsrc" <<CONF
megs: 16
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/bochs/VGABIOS-lgpl-latest
floppya: 1_44=$work/floppy.img, status=inserted
boot: floppy
display_library: x
log: $work/bochs.log
panic: action=fatal
error: action=report
info: action=ignore
debug: action=ignore
port_e9_hack: enabled=1
clock: sync=none, time0=local
cpu: count=1, ips=20000000
mouse: enabled=0
speaker: enabled=0
CONF
# Bochs may be built with its debugger, which waits for a command first.
printf 'c\nquit\n' > "$work/debugger.rc"

# The boot sector ends Bochs through its shutdown port (a "panic" Bochs
# reports with a non-zero status): what counts is the text on port E9h.
timeout 300 bochs -q -f "$work/bochsrc" -rc "$work/debugger.rc" > "$work/out.txt" 2> "$work/err.txt" || true
# Port E9h text starts after the debugger's prompt line.
e9=$(sed -n '/^(0) \[0x0000fffffff0\]/,$p' "$work/out.txt" | tail -n +2 | tr -d '\r')

fail() {
  echo "FAIL: $1"
  echo "--- port E9h:"; echo "$e9" | tail -20
  echo "--- bochs.log:"; grep -v '^\s*$' "$work/bochs.log" | tail -20
  exit 1
}
case "$mode" in
  end)
    grep -q 'This version should work better.' <<<"$e9" || fail "no hint"
    report=$(grep -E '^stack [0-9]+ of [0-9]+$' <<<"$e9" || true)
    [[ -n "$report" ]] || fail "no stack report"
    echo "report: $report"
    [[ "$report" =~ ^stack\ ([0-9]+)\ of\ ([0-9]+)$ ]]
    # A quarter of the stack stays spare (interrupt handlers run on it too).
    ((BASH_REMATCH[1] * 4 <= BASH_REMATCH[2] * 3)) || fail "less than a quarter of the stack spare"
    grep -qx 'exit 0' <<<"$e9" || fail "the program did not end with exit code 0"
    echo "ok: the show ran to its end in Bochs, exit code 0"
    ;;
  nomemory)
    grep -qx 'INTRO needs more free conventional memory.' <<<"$e9" || fail "no memory message"
    grep -qx 'exit 1' <<<"$e9" || fail "the program did not end with exit code 1"
    if grep -q 'Hint:' <<<"$e9"; then fail "the show started"; fi
    echo "ok: too little memory: one line and exit code 1"
    ;;
  bytes)
    grep -qx 'bytes: ok' <<<"$e9" || fail "the byte routines failed"
    grep -qx 'exit 0' <<<"$e9" || fail "the program did not end with exit code 0"
    echo "ok: memcpy, memset and memmove across the 64 KB line under strict limits"
    ;;
  v86)
    grep -qx 'INTRO cannot run in virtual 8086 mode (EMM386, QEMM, Windows): start it from plain DOS.' \
      <<<"$e9" || fail "no virtual-8086 message"
    grep -qx 'exit 1' <<<"$e9" || fail "the program did not end with exit code 1"
    if grep -q 'Hint:' <<<"$e9"; then fail "the show started"; fi
    echo "ok: in virtual-8086 mode: one line and exit code 1"
    ;;
  *) echo "usage: bochs-run.sh end|nomemory|bytes|v86 BOOT.BIN PROGRAM [MONITOR]"; exit 2 ;;
esac
