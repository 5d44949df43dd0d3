#!/usr/bin/env bash
# What the DOS program's loop frames cost on real machines of its time: a
# paper model, fed with exact counts from the instruction-counting twin
# (bench/dos-twin/twin.cpp, built by bench/dos-instructions.sh). Not a
# measurement on hardware.
#
# For each detail level 0-3 (keys "1"-"4", pressed in loop frame 1) the twin
# runs loop frames 2 to FRAMES (4,650: past the end of the first transition and
# one whole pass of the message window after it, 30 transitions with their
# rests, every message entry and every record). callgrind counts every
# instruction of every loop frame by its address (a dump at each key check),
# with the times each conditional jump was taken and the elements of each
# string instruction; two runs of the twin with two fill colours give every
# video memory byte each loop frame writes, and the DAC bytes. Each instruction
# of the twin is paired with the same instruction of the -m16 object the DOS
# build links (dos-instructions.sh checks that they are the same, function by
# function), which gives its length and prefixes in 16-bit code.
#
# A loop frame's clocks on a CPU: Intel's instruction timings for it (the
# tables in docs/performance.md, "Period machines"); on a 386 the bus is a
# second bound (code bytes fetched and data cycles, two clocks a bus cycle, 16
# bits a cycle on the SX, 32 on the DX) and the frame takes the larger. Each
# video memory write then costs the card's time in place of a bus cycle (an
# 8-bit ISA card a write a byte, a 16-bit ISA card one an aligned 16-bit
# word, a VLB card one an aligned doubleword), and each DAC byte one I/O
# cycle. A loop frame whose work (key check to key check, without the retrace
# wait) outlasts one retrace period (1 / 70.086 s = 14,268 us) misses its
# retrace (at levels 0 and 1, which wait for none, the show runs below 70
# frames a second there).
#
# Needs the DOS build: cmake --build --preset ci --target intro-dos
# Usage: bench/period-machines.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/ci}
frames=${2:-4650}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

TWIN_OUT=$work/twin "$root/bench/dos-instructions.sh" "$build" > /dev/null
objdir=$build/platform/dos/obj/common
# The twin's code, and the -m16 objects' code with the bytes of each instruction.
objdump -d --no-show-raw-insn "$work/twin" > "$work/twin.lst"
find "$objdir" -name '*.o' -print0 | sort -z |
  xargs -0 -n1 objdump -d -m i8086 --insn-width=16 > "$work/m16.lst"

for level in 0 1 2 3; do
  key=$((level + 1)) # the key "1"-"4"
  mkdir -p "$work/cg$level"
  (valgrind --tool=callgrind --dump-instr=yes --collect-jumps=yes --compress-strings=no \
    --compress-pos=no --callgrind-out-file="$work/cg$level/cg.out" --dump-before='keyWaiting()' \
    "$work/twin" "$frames" "$key" > /dev/null 2> "$work/cg$level.log" &&
    "$work/twin" "$frames" "$key" writes 0 > "$work/writes$level.0" &&
    "$work/twin" "$frames" "$key" writes 255 > "$work/writes$level.255") &
done
wait

python3 - "$work" "$frames" <<'EOF'
import os, re, sys

work, last = sys.argv[1], int(sys.argv[2])
PERIOD_US = 1e6 / 70.086

# Mnemonics as dos-instructions.sh compares them: no size prefixes, suffixes.
def plain(mnemonic_and_rest):
    words = [w for w in mnemonic_and_rest.split() if w not in ("addr32", "data32")]
    return re.sub(r"[lw]+$", "", words[0]) if words else ""

# --- The -m16 code: per function name, each body found (names of functions
# local to a file can repeat) as its mnemonics and, per instruction, its length
# and 66h/67h prefixes.
m16 = {}
body = None
for line in open(f"{work}/m16.lst"):
    m = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
    if m:
        body = ([], [])
        m16.setdefault(m[1], []).append(body)
        continue
    m = re.match(r"^ +[0-9a-f]+:\t((?:[0-9a-f]{2} )+)\s*\t(.*)$", line)
    if m and body is not None:
        raw = m[1].split()
        prefixes = 0
        for b in raw:
            if b in ("66", "67"):
                prefixes += 1
            elif b not in ("26", "2e", "36", "3e", "64", "65", "f2", "f3", "f0"):
                break
        body[0].append(plain(m[2]))
        body[1].append((len(raw), prefixes))

# --- The twin's code: address -> (mnemonic, operands, -m16 length, prefixes).
functions = []
for line in open(f"{work}/twin.lst"):
    m = re.match(r"^([0-9a-f]+) <(.*)>:$", line)
    if m:
        functions.append((m[2], []))
        continue
    m = re.match(r"^ +([0-9a-f]+):\t(\S+)\s*(.*)$", line)
    if m and functions:
        functions[-1][1].append((int(m[1], 16), m[2], m[3].split("#")[0].strip()))
code = {}
unpaired = set()
for name, instructions in functions:
    mnemonics = [plain(f"{mn} {ops}") for _, mn, ops in instructions]
    # (the linked twin pads a function with int3 up to the next)
    sizes = next((b[1] for b in m16.get(name, []) if b[0] == mnemonics[:len(b[0])] and
                  all(m in ("int3", "nop") for m in mnemonics[len(b[0]):])), None)
    for k, (addr, mnemonic, operands) in enumerate(instructions):
        if mnemonic in ("rep", "repz", "repnz") and operands:
            mnemonic, _, operands = operands.partition(" ")
            mnemonic = "rep " + mnemonic
        if sizes is not None and k < len(sizes):
            length, prefixes = sizes[k]
        else:  # the twin's own code (its services stand for the DOS program's)
            length, prefixes = 3, 1
            unpaired.add(addr)
        code[addr] = (mnemonic, operands, length, prefixes)

def split_operands(text):
    out, depth, cur = [], 0, ""
    for ch in text:
        if ch == "," and depth == 0:
            out.append(cur.strip()); cur = ""; continue
        depth += ch == "("; depth -= ch == ")"
        cur += ch
    if cur.strip():
        out.append(cur.strip())
    return out

def is_mem(op):
    return not op.startswith("%") and not op.startswith("$")

BYTE_REGS = {"%al", "%bl", "%cl", "%dl", "%ah", "%bh", "%ch", "%dh"}
WORD_REGS = {"%ax", "%bx", "%cx", "%dx", "%si", "%di", "%bp", "%sp"}

def width(mnemonic, ops):
    for op in ops:
        if op in BYTE_REGS: return 1
        if op in WORD_REGS: return 2
        if op.startswith("%e"): return 4
    base = mnemonic.split()[-1]
    if base.startswith(("movzb", "movsb")) and base not in ("movsb",):
        return 1
    if base.endswith("b") and base not in ("sub", "sbb"): return 1
    if base.endswith("w") and base not in ("movzw", "movsw"): return 2
    return 4

ALU = {"add", "sub", "and", "or", "xor", "adc", "sbb"}
JCC = {"je", "jne", "jb", "jae", "ja", "jbe", "jl", "jle", "jg", "jge", "js", "jns",
       "jo", "jno", "jp", "jnp"}

def strip_suffix(m):
    for base in ("movzb", "movzw", "movsb", "movsw"):
        if m.startswith(base) and len(m) > len(base):
            return {"movzb": "movzx", "movzw": "movzx", "movsb": "movsx", "movsw": "movsx"}[base]
    if m in ("movsb", "movsl", "movsw", "stos", "lods", "movs"):
        return m
    if m[:-1] in ALU | {"mov", "cmp", "test", "inc", "dec", "neg", "not", "shl", "shr", "sar",
                        "push", "pop", "imul", "mul", "div", "idiv", "lea", "xchg", "rol", "ror"}:
        return m[:-1]
    return m

# Per instruction: (386 clocks, 486 clocks, data accesses as (count, bytes)
# per execution), and for string instructions per element.
def timing(mnemonic, operands):
    ops = split_operands(operands)
    m = strip_suffix(mnemonic)
    w = width(mnemonic, ops)
    mem = [is_mem(o) for o in ops]
    src_mem = len(ops) >= 1 and mem[0]
    dst_mem = len(ops) >= 2 and mem[-1]
    if mnemonic.startswith("rep "):
        base = mnemonic[4:]
        sw = 1 if base.endswith("b") or "%al" in operands else 4
        if base.startswith("movs"):   # start, per element; accesses per element
            return ("rep", 7, 4, 12, 3, [(1, sw), (1, sw)])
        if base.startswith("stos"):
            return ("rep", 5, 5, 7, 4, [(1, sw)])
        if base.startswith("lods"):   # the twin's stand-in for rep outsb
            return ("rep", 12, 5, 17, 5, [(1, sw)])
        raise SystemExit(f"no timing for {mnemonic}")
    acc = []
    if m == "mov":
        if src_mem: c = (4, 1); acc = [(1, w)]
        elif dst_mem: c = (2, 1); acc = [(1, w)]
        else: c = (2, 1)
    elif m in ("movzx", "movsx"):
        c = (6, 3) if src_mem else (3, 3)
        acc = [(1, 1 if mnemonic.startswith(("movzb", "movsb")) else 2)] if src_mem else []
    elif m in ALU:
        if dst_mem: c = (7, 3); acc = [(2, w)]
        elif src_mem: c = (6, 2); acc = [(1, w)]
        else: c = (2, 1)
    elif m == "cmp":
        if dst_mem: c = (5, 2); acc = [(1, w)]
        elif src_mem: c = (6, 2); acc = [(1, w)]
        else: c = (2, 1)
    elif m == "test":
        if any(mem): c = (5, 2); acc = [(1, w)]
        else: c = (2, 1)
    elif m in ("inc", "dec", "neg", "not"):
        if any(mem): c = (6, 3); acc = [(2, w)]
        else: c = (2, 1)
    elif m in ("shl", "shr", "sar", "rol", "ror"):
        if mem[-1]: c = (7, 4); acc = [(2, w)]
        else: c = (3, 2 if not (ops and ops[0] == "%cl") else 3)
    elif m == "lea":
        c = (2, 1)
    elif m == "xchg":
        if any(mem): c = (5, 5); acc = [(2, w)]
        else: c = (3, 3)
    elif m == "push":
        if ops and is_mem(ops[0]): c = (5, 4); acc = [(1, w), (1, w)]
        else: c = (2, 1); acc = [(1, 4)]
    elif m == "pop":
        c = (4, 1); acc = [(1, 4)]
    elif m == "call":
        c = (8, 3) if not operands.startswith("*") else (8, 5); acc = [(1, 4)]
    elif m in ("ret", "retl", "retw"):
        c = (11, 5); acc = [(1, 4)]
    elif m == "jmp":
        c = (8, 3) if not operands.startswith("*") else (11, 5)
        if operands.startswith("*") and "(" in operands: acc = [(1, 4)]
    elif m in JCC:
        c = "jcc"
    elif m.startswith("set"):
        if any(mem): c = (5, 3); acc = [(1, 1)]
        else: c = (4, 4)
    elif m == "imul" or m == "mul":
        # Early-out multiplies: the middle of Intel's ranges (386 9-38, 486 13-42).
        c = (24, 27)
        if any(mem): acc = [(1, w)]
    elif m == "div":
        c = {1: (14, 16), 2: (22, 24), 4: (38, 40)}[w]
        if any(mem): acc = [(1, w)]
    elif m == "idiv":
        c = {1: (19, 19), 2: (27, 27), 4: (43, 43)}[w]
        if any(mem): acc = [(1, w)]
    elif m in ("cltd", "cwtd"):
        c = (2, 3)
    elif m in ("cwtl", "cbtw"):
        c = (3, 3)
    elif m == "bt":
        c = (3, 3) if not any(mem) else (12, 8)
    elif m == "nop" or m.startswith("nop"):
        c = (3, 1)
    elif m in ("movsb", "movsl", "movs"):
        c = (7, 7); acc = [(1, w), (1, w)]
    elif m == "lods":
        c = (5, 5); acc = [(1, w)]
    elif m in ("int3", "int", "hlt", "leave", "ud2"):
        c = (0, 0)
    else:
        raise SystemExit(f"no timing for {mnemonic} {operands}")
    if c == "jcc":
        return ("jcc", 8, 3, 3, 1, [])
    return ("plain", c[0], c[1], acc)

cost = {}
for addr, (mnemonic, operands, length, prefixes) in code.items():
    cost[addr] = (timing(mnemonic, operands), length, prefixes)

def bus_cycles(accesses, bus_bytes):
    return sum(n * max(1, (size + bus_bytes - 1) // bus_bytes) for n, size in accesses)

# Per loop frame: 386 execution clocks, the SX's extra clocks for 32-bit data,
# 486 clocks, code bytes, data bus cycles on a 16- and a 32-bit bus.
def frame_sums(path):
    execs, taken = {}, {}
    pending = None
    after_call = False
    with open(path) as f:
        for line in f:
            if line.startswith("0x"):
                if after_call:  # a call's inclusive cost, not an instruction's
                    after_call = False
                    continue
                parts = line.split()
                addr = int(parts[0], 16)
                if pending is not None:
                    taken[addr] = taken.get(addr, 0) + pending[0]
                    selfjump = pending[1] == addr
                    if selfjump:
                        taken[("self", addr)] = taken.get(("self", addr), 0) + pending[0]
                    pending = None
                if len(parts) >= 3:
                    execs[addr] = execs.get(addr, 0) + int(parts[2])
            elif line.startswith("jcnd="):
                m = re.match(r"jcnd=(\d+)/(\d+) 0x([0-9a-f]+)", line)
                pending = (int(m[1]), int(m[3], 16))
            elif line.startswith("jump="):
                pending = None
                m = re.match(r"jump=(\d+) 0x([0-9a-f]+)", line)
                pending = (0, int(m[2], 16))
            elif line.startswith("calls="):
                after_call = True
            elif line.startswith(("fn=", "cfn=", "ob=", "cob=", "fl=", "fi=", "fe=")):
                pass
    c386 = sx_extra = c486 = code_bytes = bus16 = bus32 = instr = 0
    global unpaired_executed
    for addr, n in execs.items():
        if addr in unpaired:
            unpaired_executed += n
        t, length, prefixes = cost[addr]
        if t[0] == "rep":
            elements = taken.get(("self", addr), 0)
            starts = n - elements
            _, s386, e386, s486, e486, acc = t
            c386 += starts * s386 + elements * e386
            c486 += starts * (s486 + prefixes) + elements * e486
            code_bytes += starts * length
            b16 = bus_cycles(acc, 2) * elements
            b32 = bus_cycles(acc, 4) * elements
            instr += n
        elif t[0] == "jcc":
            took = taken.get(addr, 0)
            _, t386, n386, t486, n486, acc = t
            c386 += took * t386 + (n - took) * n386
            c486 += took * t486 + (n - took) * n486 + n * prefixes
            code_bytes += n * length
            b16 = b32 = 0
            instr += n
        else:
            _, k386, k486, acc = t
            c386 += n * k386
            c486 += n * (k486 + prefixes)
            code_bytes += n * length
            b16 = bus_cycles(acc, 2) * n
            b32 = bus_cycles(acc, 4) * n
            instr += n
        bus16 += b16
        bus32 += b32
        sx_extra += 2 * (b16 - b32)
    return c386, sx_extra, c486, code_bytes, bus16, bus32, instr

R = 4 + 8000
M5 = int("55" * 8000, 16)
def writes(level):
    out = {}
    with open(f"{work}/writes{level}.0", "rb") as a, open(f"{work}/writes{level}.255", "rb") as b:
        n = 0
        while True:
            ra, rb = a.read(R), b.read(R)
            if len(ra) < R:
                break
            n += 1
            x = int.from_bytes(ra[4:], "little") | int.from_bytes(rb[4:], "little")
            words = ((x | x >> 1) & M5)
            dwords = (words | words >> 2) & int("11" * 8000, 16)
            out[n] = (x.bit_count(), words.bit_count(), dwords.bit_count(),
                      int.from_bytes(ra[:4], "little"))
    return out

# name, MHz, core, bus bytes
MACHINES = [("386SX-16", 16, "386", 2), ("386SX-25", 25, "386", 2), ("386DX-25", 25, "386", 4),
            ("386DX-33", 33, "386", 4), ("486SX-25", 25, "486", 4), ("486DX-33", 33, "486", 4),
            ("486DX2-66", 66, "486", 4)]
# name, bytes a write, us a write, us a DAC byte
CARDS = [("ISA8 1.0", 1, 1.0, 0.72), ("ISA16 0.5", 2, 0.5, 0.72), ("ISA16 1.0", 2, 1.0, 0.72),
         ("ISA16 1.5", 2, 1.5, 0.72), ("VLB 0.12", 4, 0.12, 0.12)]
BUS_MHZ = {"486DX2-66": 33}

def frame_us(sums, wr, machine, card):
    c386, sx_extra, c486, code_bytes, bus16, bus32, _ = sums
    name, mhz, core, bus = machine
    if core == "386":
        if bus == 2:
            clocks = max(c386 + sx_extra, 2 * ((code_bytes + 1) // 2 + bus16))
        else:
            clocks = max(c386, 2 * ((code_bytes + 3) // 4 + bus32))
    else:
        clocks = c486
    bytes_, words, dwords, dac = wr
    _, per, us, dac_us = card
    transfers = {1: bytes_, 2: words, 4: dwords}[per]
    bus_mhz = BUS_MHZ.get(name, mhz)
    cycle_us = 2 / bus_mhz  # the bus cycle the instruction timings already hold
    return (clocks / mhz + transfers * max(0.0, us - cycle_us)
            + dac * max(0.0, dac_us - cycle_us))

unpaired_executed = 0
results = {}
for level in range(4):
    wr = writes(level)
    rows = []
    for n in range(2, last + 1):
        sums = frame_sums(f"{work}/cg{level}/cg.out.{n}")
        rows.append((n, sums, wr[n]))
    results[level] = rows

total = sum(r[1][6] for rows in results.values() for r in rows)
print(f"{100 * unpaired_executed / total:.2f} % of the instructions counted are the twin's own"
      " services (taken at 3 bytes and one prefix each)")
print(f"Loop frames 2-{last} at each level (keys 1-4 in loop frame 1), the model's work per frame")
print("against one retrace period (14,268 us). Figures computed by the model, not measured.")
for level in range(4):
    rows = results[level]
    top = max(rows, key=lambda r: r[1][6])
    worst_bytes = max(rows, key=lambda r: r[2][0])
    print(f"\nlevel {level} (key {level + 1}): {len(rows)} loop frames; costliest by instructions:"
          f" loop frame {top[0]}, {top[1][6]} instructions, {top[1][3]} bytes of 16-bit code,"
          f" {top[2][0]} bytes to video memory, {top[2][3]} DAC bytes;"
          f" most video bytes in a frame {worst_bytes[2][0]} (loop frame {worst_bytes[0]}),"
          f" mean {sum(r[2][0] for r in rows) / len(rows):.0f}")
    print("| machine | " + " | ".join(c[0] + " us" for c in CARDS) + " |")
    print("|---|" + "---:|" * len(CARDS))
    holders = {c[0]: [] for c in CARDS}
    for machine in MACHINES:
        cells = []
        for card in CARDS:
            times = [frame_us(s, w, machine, card) for _, s, w in rows]
            missed = sum(t > PERIOD_US for t in times)
            worst = max(times)
            if missed == 0:
                holders[card[0]].append((worst, machine[0]))
            cells.append(f"{100 * missed / len(rows):.1f} % ({worst / 1000:.1f} ms)")
        print(f"| {machine[0]} | " + " | ".join(cells) + " |")
    print("slowest machine that holds every frame: " + "; ".join(
        f"{card}: {max(h)[1] if h else 'none'}" for card, h in holders.items()))
EOF
