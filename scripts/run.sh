#!/usr/bin/env bash
# Builds the library and runs the main example on its built-in defaults.
# Arguments are passed to the example (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DTESSAK_BUILD_TESTS=OFF -DTESSAK_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target scope
exec build/examples/scope/scope "$@"
