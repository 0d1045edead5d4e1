#!/usr/bin/env bash
# Runs SoundStream for a long while (default ten minutes) on virtual devices: recordings of
# random length started and stopped again, a block played and a file replayed between them,
# every captured block checked. Prints the process's memory at the start, each minute and at the
# end; fails when a block was wrong or a recording stalled.
#   scripts/soak-audio.sh [SECONDS]        (TESSAK_SOAK_BUILD names the build folder, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${TESSAK_SOAK_BUILD:-build}

scripts/setup.sh
cmake -S . -B "$build" -DTESSAK_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"${TESSAK_JOBS:-$(nproc)}" --target sound_stream_soak >/dev/null
"$build"/tests/audio/sound_stream_soak "$seconds"
