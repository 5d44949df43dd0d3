#!/usr/bin/env bash
# Every C++ source in the repository follows .clang-format.
set -euo pipefail
cd "$1"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} sources follow .clang-format"
