#!/usr/bin/env bash
# Makes every picture in README.md and docs/ again from the code:
#   docs/images/scope.png          the scope's two charts as they appear on an X server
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

# The scope runs on a virtual X server of its own and holds its charts there while they are
# taken from the screen.
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
waited=0
until [ -s "$work/display" ]; do
  [ $waited -lt 100 ] || { echo "pictures: the virtual X server did not start" >&2; exit 1; }
  sleep 0.1; waited=$((waited + 1))
done
display=":$(cat "$work/display")"
DISPLAY=$display build/examples/scope/scope --input test --duration 8 --hold 10 \
  --out "$work/scope" >"$work/scope.log" 2>&1 </dev/null &
scope=$!
waited=0
until grep -q "charts written" "$work/scope.log"; do
  kill -0 $scope 2>/dev/null || { cat "$work/scope.log" >&2; exit 1; }
  [ $waited -lt 600 ] || { echo "pictures: the scope did not finish" >&2; exit 1; }
  sleep 0.1; waited=$((waited + 1))
done
# The smallest rectangle round both chart windows.
box=$(for name in "tessak scope: level" "tessak scope: spectrogram"; do
  id=$(DISPLAY=$display xdotool search --name "^$name\$" | head -1)
  DISPLAY=$display xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print x, y, x + w, y + h}'
done | awk 'NR == 1 {l=$1; t=$2; r=$3; b=$4} {if ($1<l) l=$1; if ($2<t) t=$2; if ($3>r) r=$3; if ($4>b) b=$4}
  END {printf "%dx%d+%d+%d", r - l, b - t, l, t}')
DISPLAY=$display import -window root -crop "$box" +repage "$images/scope.png"
echo "pictures: $images/scope.png"
kill $scope 2>/dev/null || true
