#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Spindlo need.
# Safe to run again: only missing packages are fetched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6svg6
  libcdio-dev libcdio-paranoia-dev libasound2-dev libasound2-plugins alsa-utils
  libsqlite3-dev sqlite3 libglib2.0-dev libglib2.0-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core tzdata
  xvfb xauth xdotool imagemagick at-spi2-core python3-pyatspi libxtst-dev
  dbus dbus-x11 playerctl desktop-file-utils appstream
  gdb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=300 -y --no-install-recommends)
$sudo apt-get -o DPkg::Lock::Timeout=300 update
$sudo apt-get install "${apt_opts[@]}" "${missing[@]}"
