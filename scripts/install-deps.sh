#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  juce-modules-source
  libflac-dev libvorbis-dev libogg-dev libopus-dev libopusfile-dev
  libpng-dev libjpeg-dev zlib1g-dev
  libfreetype-dev libfontconfig1-dev libasound2-dev fonts-open-sans
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update
  $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
