#!/usr/bin/env bash
# Makes every picture in README.md and docs/ again from the code:
#   docs/images/scope.png          the scope's charts with their scales
#   docs/images/dialog-<id>.png    each of the library's seven dialogs as a client opens it
# Run it after a change to what the scope or the dialogs show, and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DTESSAK_BUILD_EXAMPLES=ON >/dev/null
cmake --build build -j"${TESSAK_JOBS:-$(nproc)}" --target scope dialogs
images=docs/images
mkdir -p "$images"

# The dialogs need no screen: each one's picture is what its window shows.
env -u DISPLAY build/examples/dialogs/dialogs --pictures "$images"

# The scope pictures itself with its scales (scope.png) after a recording of the test signal.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
env -u DISPLAY build/examples/scope/scope --input test --duration 9 --out "$work" >/dev/null \
  </dev/null
cp "$work/scope.png" "$images/scope.png"
echo "pictures: $images/scope.png"
