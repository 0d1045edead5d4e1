#!/usr/bin/env bash
# Formats every C and C++ file the repository tracks with .clang-format.
#   scripts/format.sh            rewrite the files in place
#   scripts/format.sh --check    change nothing; list each file that is not formatted and fail
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh >/dev/null
# Tracked files and new ones not yet added, so a file is formatted before its first commit.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.c' '*.cpp' '*.h' '*.hpp')
if [ "${1:-}" = "--check" ]; then
  unformatted=()
  for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
  done
  if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${unformatted[@]}" >&2
    echo "run scripts/format.sh to format them" >&2
    exit 1
  fi
  echo "all ${#files[@]} files formatted"
else
  clang-format -i "${files[@]}"
fi
