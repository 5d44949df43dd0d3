#!/usr/bin/env bash
# Configures the project with the Unix Makefiles generator and no preset,
# builds intro and intro-capture, and runs one whole pass headless.
set -euo pipefail
source=$1
build=$2
rm -rf "$build"
cmake -S "$source" -B "$build" -G "Unix Makefiles" -DINTRO_WERROR=ON \
  -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel 2 --target intro intro-capture >/dev/null
"$build/platform/headless/intro-capture" --pass >/dev/null 2>"$build/pass.txt"
grep -q "the show ended with code 0" "$build/pass.txt"
"$build/platform/sdl/intro" --version | grep -q "^intro [0-9]"
rm -rf "$build"
echo "Unix Makefiles: intro and intro-capture built, one pass run"
