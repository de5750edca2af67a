#!/usr/bin/env bash
# Installs the Debian packages the build, the client and the tests need.
# Does nothing when everything is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config python3 clang
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libluajit-5.1-dev luajit libtolua++5.1-dev
  libcurl4-openssl-dev libssl-dev zlib1g-dev libminizip-dev
  libwebp-dev libtinyxml2-dev rapidjson-dev libchipmunk-dev
  libsqlite3-dev uthash-dev
  libopenal-dev libsndfile1-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libpng-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xdg-utils  # opens the game's web pages in the desktop browser
  xvfb  # an X display of the tests' own, for the window a desktop run opens
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
