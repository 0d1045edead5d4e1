#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each one for a while.
#   scripts/fuzz.sh            30 seconds a target
#   scripts/fuzz.sh 600        ten minutes a target
# Inputs that crash a target are left in build-fuzz/crashes/; keep them as regression inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

scripts/setup.sh
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSAK_BUILD_FUZZ=ON -DTESSAK_BUILD_TESTS=OFF -DTESSAK_BUILD_BENCH=OFF \
  -DTESSAK_BUILD_EXAMPLES=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"
mkdir -p build-fuzz/crashes
for target in $(find build-fuzz/fuzz -type f -executable -name '*_fuzz' | sort); do
  echo "== $(basename "$target") for ${seconds} s"
  corpus=build-fuzz/corpus/$(basename "$target")
  mkdir -p "$corpus"
  log=build-fuzz/$(basename "$target").log
  if ! "$target" "$corpus" -max_total_time="$seconds" -artifact_prefix=build-fuzz/crashes/ \
    -print_final_stats=1 >"$log" 2>&1; then
    tail -40 "$log"
    echo "$(basename "$target") found a failing input (kept in build-fuzz/crashes/)"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$log"
done
