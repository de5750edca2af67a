#!/usr/bin/env bash
# Installs the Debian packages the build, the client and the tests need, through sudo when
# not run as root. Does nothing when everything is already present; without root or sudo it
# names the missing packages and the command to run as root, and fails.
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

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  # Without root or sudo nothing can be installed: say what is missing and the one line to run.
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Installing them needs root, and sudo is not available; run as root:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
