#!/usr/bin/env bash
# Builds the Debian packages libtessak1, libtessak-dev and (where the Python module builds)
# python3-tessak in build-deb/ (or the folder given)
# and checks their contents and dependencies, and that lintian finds no error in them. Install
# them with
#   sudo apt install ./build-deb/libtessak1_*.deb ./build-deb/libtessak-dev_*.deb
# TESSAK_JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-deb}
scripts/setup.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DTESSAK_BUILD_TESTS=OFF -DTESSAK_BUILD_BENCH=OFF -DTESSAK_BUILD_EXAMPLES=OFF \
    -DTESSAK_WERROR=ON >/dev/null
cmake --build "$build" -j"${TESSAK_JOBS:-$(nproc)}"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
tests/packaging/check-debs.sh "$build"
lintian --fail-on error "$build"/*.deb
