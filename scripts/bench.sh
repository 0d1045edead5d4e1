#!/usr/bin/env bash
# Builds the benchmarks in Release, runs every one with repetitions and prints the table of each
# ratio against its aim, with the machine it was measured on.
#   scripts/bench.sh                  gcc, in build-bench/
#   scripts/bench.sh --clang          clang, in build-bench-clang/
#   scripts/bench.sh --build-only     build and stop (CI builds the benches this way)
#   scripts/bench.sh --update-docs    also put the table into docs/performance.md
# Extra arguments after -- go to every benchmark program (e.g. -- --benchmark_filter=Chart).
# TESSAK_BENCH_REPETITIONS (default 5) and TESSAK_BENCH_MIN_TIME (seconds, default 0.2) set how
# long each benchmark runs; TESSAK_JOBS the parallel build jobs. The figures are medians of the
# repetitions, and the repetitions of all benchmarks of a program run interleaved at random, so
# a benchmark and its peer meet the same load.
#
# How a benchmark joins the table: it declares its peer and its aim in its own program, with
# bench/BenchPeer.h:
#     tessak::bench::Declare("BM_ChartAdd/64", "chart", "BM_ChartFloor/64/256", 2.0);
# says that the chart row holds BM_ChartAdd/64's real time over BM_ChartFloor/64/256's, which
# should be at most 2 (a last argument Clock::Cpu compares CPU times instead, for benchmarks on
# one thread); DeclareThroughput(name, row, peer, "bytes_per_second", 0.9) compares a counter
# and wants at least 0.9; Compare(name, row, peer) shows a pair without an aim. Names are the
# full names the program reports, arguments included, and the peer runs in the same program; a
# benchmark may have several peers. A declaration is a context entry of the program's JSON
# output, "tessak.peer:<name>:<peer>" = "name=<name> row=<row> peer=<peer> metric=<metric>
# aim<=<x>" (or aim>=<x>, or aim=none), the metric being real_time, cpu_time or a counter, so
# any Google Benchmark program can declare one with benchmark::AddCustomContext, without the
# header.
#
# The OpenCV peer of the filters is installed here rather than by setup.sh: it is large and only
# the benchmarks need it.
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=gcc
build_only=0
update_docs=0
while [ $# -gt 0 ]; do
  case "$1" in
    --clang) compiler=clang ;;
    --build-only) build_only=1 ;;
    --update-docs) update_docs=1 ;;
    --) shift; break ;;
    *) echo "scripts/bench.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

build=build-bench
cmake_args=(-DCMAKE_BUILD_TYPE=Release -DTESSAK_BUILD_BENCH=ON -DTESSAK_BUILD_TESTS=OFF
  -DTESSAK_BUILD_EXAMPLES=OFF -DTESSAK_WERROR=ON)
if [ "$compiler" = clang ]; then
  build=build-bench-clang
  cmake_args+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi

if [ "$build_only" = 1 ]; then scripts/setup.sh; else scripts/setup.sh libopencv-dev; fi
cmake -S . -B "$build" "${cmake_args[@]}" >/dev/null
cmake --build "$build" -j"${TESSAK_JOBS:-$(nproc)}" >&2
[ "$build_only" = 1 ] && exit 0

results=$build/results
rm -rf "$results"
mkdir -p "$results"
failed=()
for program in $(find "$build/bench" -type f -executable -name '*_bench' | sort); do
  name=$(basename "$program")
  echo "== $name" >&2
  "$program" --benchmark_repetitions="${TESSAK_BENCH_REPETITIONS:-5}" \
    --benchmark_min_time="${TESSAK_BENCH_MIN_TIME:-0.2}" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" >&2 ||
    failed+=("$name")
done

table=$results/table.md
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
python3 scripts/bench_table.py --compiler "$("$cxx" --version | head -1)" "$results"/*.json \
  >"$table"
cat "$table"
if [ "$update_docs" = 1 ]; then
  python3 scripts/bench_table.py --into docs/performance.md --section "$compiler" <"$table"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "scripts/bench.sh: these programs failed: ${failed[*]}" >&2
  exit 1
fi
