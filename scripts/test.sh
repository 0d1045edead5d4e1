#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh                 the normal build, in build/
#   scripts/test.sh --sanitize      AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
#   scripts/test.sh --thread        ThreadSanitizer, in build-tsan/
# Extra arguments after -- go to ctest (e.g. -- -R Serial); TESSAK_JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
# Warnings are errors in every build, the sanitized ones included.
common=(-DTESSAK_BUILD_TESTS=ON -DTESSAK_BUILD_EXAMPLES=ON -DTESSAK_WERROR=ON)
cmake_args=()
case "${1:-}" in
  --sanitize) build=build-asan; cmake_args=(-DTESSAK_SANITIZE=address,undefined -DTESSAK_BUILD_BENCH=OFF); shift ;;
  --thread) build=build-tsan; cmake_args=(-DTESSAK_SANITIZE=thread -DTESSAK_BUILD_BENCH=OFF); shift ;;
esac
[ "${1:-}" = "--" ] && shift

scripts/setup.sh
cmake -S . -B "$build" "${common[@]}" "${cmake_args[@]}" >/dev/null
jobs=${TESSAK_JOBS:-$(nproc)}
cmake --build "$build" -j"$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp}
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"
