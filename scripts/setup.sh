#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the examples need, and any further
# ones named as arguments (scripts/bench.sh asks for its peers this way).
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential
  cmake
  pkg-config
  clang
  clang-format
  llvm
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libasound2-dev
  libasound2-plugins
  alsa-utils
  libv4l-dev
  libx11-dev
  libpng-dev
  xvfb
  x11-apps
  imagemagick
  socat
  python3-serial
  libfreetype-dev
  libfontconfig-dev
  fonts-dejavu-core
  fonts-liberation
  libjpeg-dev
  sox
  dpkg-dev
  fakeroot
  lintian
  openbox
  xdotool
  libxtst-dev
  gcovr
  libclang-rt-14-dev
  python3-dev
  pybind11-dev
  python3-numpy
  python3-pytest
  python3-matplotlib
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
