#!/usr/bin/env bash
# Instructions per loop frame of the DOS program, counted by callgrind on its
# 32-bit twin (bench/dos-twin/twin.cpp): every engine source and the DOS
# build's memcpy/memset compiled with the DOS build's own flags (taken from
# build.ninja) with -m32 in place of -m16. First it checks that each -m32
# object holds, function by function, the same instructions as the -m16 object
# of the DOS build, so that the count is the -m16 build's; the byte sizes give
# the prefix factor. A rep-prefixed string instruction counts once per element,
# as DOSBox charges it. Loop frames are counted as in bench/callgrind.sh: two
# runs one cycle of the eight transitions (1213 frames) apart. At level 3 the
# costliest single frame of that cycle is found too (callgrind dumps its
# counts at every key check): a frame that takes longer than one retrace
# period misses the next retrace, so it decides the DOSBox speed that holds
# 70 frames a second.
# Needs the DOS build: cmake --build --preset ci --target intro-dos
# Usage: bench/dos-instructions.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/ci}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ninja_file=$build/build.ninja
# The source tree the build was made from (an earlier commit's, for
# bench/dos-frames.sh).
source_root=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
objdir=$build/platform/dos/obj/common

# The DOS compile commands of the common objects: "... -c SOURCE -o OBJECT".
grep -o 'clang++ [^&]* -m16 [^&]* -c [^ ]* -o [^ ]*/obj/common/[^ ]*\.o' "$ninja_file" |
  sort -u > "$work/commands"
[[ -s "$work/commands" ]] || { echo "no DOS build in $build (build the target intro-dos)"; exit 1; }
# Each object's own flags (the code run once at the start is built -Oz), and
# the frame code's for the twin itself.
flags_of() { sed 's/ -MD .*//; s/^clang++ //; s/ -m16 / -m32 /' <<<"$1"; }
flags=$(flags_of "$(grep -m1 -- ' -O2 ' "$work/commands")")

status=0
objects=()
bytes16=0
bytes32=0
while read -r line; do
  source=$(sed 's/.* -c \([^ ]*\) -o .*/\1/' <<<"$line")
  object16=$(sed 's/.* -o \([^ ]*\)$/\1/' <<<"$line")
  # The twin takes the host's work buffers, as static arrays.
  [[ $source == */platform/dos/memory.cpp ]] && source=$source_root/platform/vga/memory.cpp
  # and the host's built-in intro (its resource pointers), where the DOS
  # program checks the block appended to it and unpacks its font.
  [[ $source == */platform/dos/intro.cpp ]] && source=$build/generated/intro_data.cpp
  # (a build from before the intro was data: the host's FontResource)
  [[ $source == */platform/dos/font.cpp ]] && source=$build/generated/font_data.cpp
  object=$work/$(basename "$source").$(echo "$source" | md5sum | cut -c1-6).o
  # shellcheck disable=SC2086
  clang++ $(flags_of "$line") -c "$source" -o "$object"
  objects+=("$object")
  # Mnemonics, function by function, without the size prefixes and suffixes.
  listing() {
    objdump -d --no-show-raw-insn "$@" | awk '
      /^[0-9a-f]+ <.*>:$/ {print $2; next}
      /^ +[0-9a-f]+:\t/ {sub(/^ +[0-9a-f]+:\t/, ""); gsub(/(addr32|data32) /, "");
                         split($0, w, " "); m = w[1]; sub(/[lw]+$/, "", m); print m}'
  }
  if [[ $source != */platform/vga/memory.cpp && $source != */generated/*_data.cpp ]]; then
    if ! cmp -s <(listing -m i8086 "$object16") <(listing "$object"); then
      echo "differs from the -m16 object: $source"; status=1
    fi
    bytes16=$((bytes16 + $(size -A "$object16" | awk '/^\.text/ {s += $2} END {print s + 0}')))
    bytes32=$((bytes32 + $(size -A "$object" | awk '/^\.text/ {s += $2} END {print s + 0}')))
  fi
done < "$work/commands"
((status == 0)) || exit 1
# shellcheck disable=SC2086
clang++ $flags -c "$root/bench/dos-twin/twin.cpp" -o "$work/twin.o"
# Separate segments: valgrind then reads the functions' names.
ld.lld -m elf_i386 -static -e _start --gc-sections -z separate-loadable-segments \
  -o "$work/twin" "$work/twin.o" "${objects[@]}"
# TWIN_OUT=FILE keeps the twin and stops there (bench/dos-frames.sh).
if [[ -n ${TWIN_OUT:-} ]]; then
  cp "$work/twin" "$TWIN_OUT"
  exit 0
fi
echo "same instructions as the -m16 objects; code bytes -m16 / -m32: $bytes16 / $bytes32" \
  "= $(awk -v a="$bytes16" -v b="$bytes32" 'BEGIN {printf "%.3f", a / b}')"

count() { # count FRAMES [KEY] -> instructions of the whole run
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$work/twin" "$@" \
    > /dev/null 2> "$work/cg.log"
  sed -n 's/^summary: //p' "$work/cg.out"
}
cycle=1213
for level in 3 2 1 0; do
  key=$((49 + level))
  a=$(count 200 "$(printf "\\x$(printf %x "$key")")")
  b=$(count $((200 + cycle)) "$(printf "\\x$(printf %x "$key")")")
  per=$(((b - a) / cycle))
  printf 'level %d: %7d instructions per loop frame; at 70.086 frames/s %6d per ms\n' \
    "$level" "$per" $((per * 70086 / 1000000))
done

# Loop frame n's count: from the dump before key check n - 1 to the one before
# key check n (file cg.out.n).
mkdir -p "$work/dumps"
valgrind --tool=callgrind --compress-strings=no --callgrind-out-file="$work/dumps/cg.out" \
  --dump-before='keyWaiting()' \
  "$work/twin" $((200 + cycle)) > /dev/null 2> "$work/cg.log"
for n in $(seq 201 $((200 + cycle))); do
  echo "$(sed -n 's/^totals: //p' "$work/dumps/cg.out.$n" | head -1) $n"
done | sort -n > "$work/frames"
read -r most frame < <(tail -1 "$work/frames")
read -r median median_frame < <(sed -n "$((cycle / 2 + 1))p" "$work/frames")
printf 'level 3, costliest frame of the cycle (loop frame %d): %d instructions;' "$frame" "$most"
printf ' within one retrace period (1/70.086 s): %d per ms\n' $((most * 70086 / 1000000))
printf 'level 3, median frame of the cycle (loop frame %d): %d instructions\n' \
  "$median_frame" "$median"
# Where a frame's instructions go: each function's own count (callees apart).
functions() {
  awk '/^fn=/ {fn = substr($0, 4); next} /^calls=/ {skip = 1; next}
       /^[0-9+-]/ {if (skip) {skip = 0; next} if (fn != "") cost[fn] += $2}
       END {for (f in cost) if (cost[f] >= 100) printf "  %7d %s\n", cost[f], f}' "$1" |
    sort -rn
}
echo "loop frame $frame, instructions by function:"
functions "$work/dumps/cg.out.$frame"
echo "loop frame $median_frame, instructions by function:"
functions "$work/dumps/cg.out.$median_frame"
