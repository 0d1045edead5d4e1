#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (the library instrumented as much as the
# targets) and runs each one for a while, one after the other.
#   scripts/fuzz.sh                30 seconds a target
#   scripts/fuzz.sh 600            ten minutes a target
#   scripts/fuzz.sh 300 dialog     only the targets of these folders under fuzz/
# Every folder under fuzz/ with a target joins by itself. A target starts from its folder's
# corpus/ and regressions/ and keeps what it finds in build-fuzz/corpus/<target>/; an input that
# makes it fail is left in build-fuzz/crashes/. Keep such an input, once mended, in the target's
# regressions/ folder: the tests replay it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true

scripts/setup.sh
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSAK_BUILD_FUZZ=ON -DTESSAK_BUILD_TESTS=OFF -DTESSAK_BUILD_BENCH=OFF \
  -DTESSAK_BUILD_EXAMPLES=OFF -DTESSAK_WERROR=ON >/dev/null
cmake --build build-fuzz -j"${TESSAK_JOBS:-$(nproc)}"
mkdir -p build-fuzz/crashes
# No window of a target reaches the caller's screen; the leak checks after each input know what
# fontconfig holds (fuzz/lsan.supp).
unset DISPLAY
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp}

targets() {
  if [ $# -eq 0 ]; then
    find build-fuzz/fuzz -mindepth 2 -maxdepth 2 -type f -executable -name '*_fuzz' | sort
  else
    for folder in "$@"; do
      find "build-fuzz/fuzz/$folder" -maxdepth 1 -type f -executable -name '*_fuzz' | sort
    done
  fi
}

for target in $(targets "$@"); do
  name=$(basename "$target")
  folder=fuzz/$(basename "$(dirname "$target")")
  echo "== $name for ${seconds} s"
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  for kept in "$folder/corpus" "$folder/regressions"; do
    [ -d "$kept" ] && seeds+=("$kept")
  done
  log=build-fuzz/$name.log
  if ! "$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" \
    -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1 >"$log" 2>&1; then
    tail -40 "$log"
    echo "$name found a failing input (kept in build-fuzz/crashes/)"
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true
  grep -E '^stat::number_of_executed_units' "$log"
done
