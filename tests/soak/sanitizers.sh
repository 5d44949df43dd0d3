#!/usr/bin/env bash
# The soak runs under the sanitizers:
#  1. GCC, AddressSanitizer + UndefinedBehaviorSanitizer (the asan preset):
#     intro-soak with leak detection, and the allocation test;
#  2. clang with its integer checks on (a build of its own, build/integer):
#     every implicit conversion that changes a value is reported, and every
#     one must land in an unsigned type (the deliberate wraps of 8- and 16-bit
#     counters and ring indexes); a value changed on its way into a signed
#     type, and any other report, fails;
#  3. in the same clang build, the libFuzzer targets of intro-capture's key
#     script and command line, the picture tool's PNG reader and the font
#     grid reader, 15 s each.
# Usage: sanitizers.sh [RANDOM_FRAMES [LEVEL1_FRAMES]]   (default 100000 each)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
random=${1:-100000}
level1=${2:-$random}
jobs=$(nproc)

echo "== GCC AddressSanitizer + UndefinedBehaviorSanitizer: $random + $level1 loop frames"
cmake --preset asan -S "$root" >/dev/null
cmake --build --preset asan --target intro-soak test-alloc -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
"$root/build/asan/tests/soak/intro-soak" --random-frames "$random" --level1-frames "$level1"
"$root/build/asan/tests/alloc/test-alloc" --gtest_brief=1

echo "== clang AddressSanitizer + UndefinedBehaviorSanitizer + integer conversions: $random + $level1 loop frames"
integer="$root/build/integer"
cmake -S "$root" -B "$integer" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DINTRO_WERROR=ON -DINTRO_BUILD_DESKTOP=OFF -DINTRO_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,implicit-conversion,unsigned-shift-base -fno-sanitize-recover=all -fsanitize-recover=implicit-conversion -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$integer" --target intro-soak keyscript-fuzz options-fuzz picture-fuzz fontgrid-fuzz intro_block-fuzz \
  -j "$jobs"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
UBSAN_OPTIONS=print_stacktrace=0 "$integer/tests/soak/intro-soak" \
  --random-frames "$random" --level1-frames "$level1" 2>"$log" || status=$?
reports=$(grep 'runtime error' "$log" | sed "s|$root/||" || true)
# Allowed: a changed value whose destination is an unsigned type.
allowed=$(grep -E "runtime error: implicit conversion from type '[^']+' of value -?[0-9]+ \([0-9]+-bit, (un)?signed\) to type '(uint(8|16|32)_t|unsigned (char|short|int))'" <<<"$reports" || true)
other=$(grep -v -F -x -f <(printf '%s\n' "$allowed") <<<"$reports" || true)
if [[ -n "$allowed" ]]; then
  echo "Deliberate wraps into unsigned types (one line per place in the code):"
  sed 's/: runtime error: implicit conversion from type/: from/; s/ changed the value to/ ->/' <<<"$allowed" | sort -u
fi
if [[ -n "$other" ]]; then
  echo "FAIL: reports other than wraps into unsigned types:"
  printf '%s\n' "$other"
  status=1
fi
grep -v 'runtime error' "$log" | grep -v '^SUMMARY: UndefinedBehaviorSanitizer' >&2 || true

echo "== libFuzzer: the key script, the command line, the PNG reader, the font grid reader"
ctest --test-dir "$integer" -L fuzz -j 2 --output-on-failure || status=1
if [[ $status -ne 0 ]]; then
  echo "sanitizers: FAILED"
  exit 1
fi
echo "sanitizers: every check held"
