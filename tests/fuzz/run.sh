#!/usr/bin/env bash
# Builds the libFuzzer targets of intro-capture's command line with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer on) and runs each for a
# bounded time. Exit 77 (skipped) when clang or libFuzzer is missing.
# Usage: run.sh SOURCE_DIR WORK_DIR SECONDS_PER_TARGET
set -euo pipefail
src=$1
work=$2
seconds=${3:-15}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found (Debian clang): skipped"; exit 77
fi
if [[ ! -f "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]]; then
  echo "fuzz: libFuzzer not found (Debian libclang-rt-14-dev): skipped"; exit 77
fi
mkdir -p "$work"
status=0
for target in keyscript options; do
  bin="$work/$target-fuzz"
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -Wall -Wextra -Werror -I"$src" -I"$src/src" \
    "$src/platform/headless/options.cpp" "$src/tests/fuzz/${target}_fuzz.cpp" -o "$bin"
  corpus="$work/corpus-$target"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds} s"
  if ! (cd "$work" && "$bin" -max_total_time="$seconds" -seed=1 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" "$src/tests/fuzz/corpus/$target" 2>"$work/$target.log"); then
    echo "fuzz: $target FAILED"; tail -n 40 "$work/$target.log"; status=1
  else
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$work/$target.log" | sed "s/^/fuzz: $target /"
  fi
done
exit $status
