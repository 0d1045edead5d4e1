#!/usr/bin/env bash
# Builds the library and runs the main example on its built-in defaults.
# Arguments are passed to the example (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The options of build/ stay as scripts/test.sh set them: only the example is built here.
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target scope
exec build/examples/scope/scope "$@"
