#!/usr/bin/env bash
# Makes every picture in README.md and docs/ again from the code:
#   docs/images/scope.png          the scope's charts with their scales
#   docs/images/dialog-<id>.png    each of the library's seven dialogs as a client opens it
#   docs/images/python-*.png       the Python guide's plots of a recording and a gradient image
# Run it after a change to what the scope or the dialogs show, and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DTESSAK_BUILD_EXAMPLES=ON >/dev/null
cmake --build build -j"${TESSAK_JOBS:-$(nproc)}" --target scope dialogs _tessak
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

# The Python guide's plots, from its own scripts, on the test signal and the test pattern.
python_script() {
  env -u DISPLAY PYTHONPATH="$PWD/build/python" /usr/bin/python3 "python/examples/$1" "${@:2}"
}
python_script record.py --test-signal --out "$images/python-recording.png"
python_script gradient.py --test-pattern --out "$images/python-gradient.png"
