#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, only those that are missing.
# Safe to run any number of times.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl1.2-dev libvorbis-dev libogg-dev libsquish-dev libgtk-3-dev
  libgl1-mesa-dev libgl1-mesa-dri libx11-dev xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libjpeg-dev imagemagick
  clang libclang-rt-14-dev ccache
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
