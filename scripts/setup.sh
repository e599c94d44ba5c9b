#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures a build folder.
# Usage: scripts/setup.sh [--no-configure]
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libglm-dev nlohmann-json3-dev
  libsdl2-dev libgles-dev libegl-dev libstb-dev fonts-dejavu-core
  libopenal-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev libbullet-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool imagemagick
  emscripten chromium
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The browser tests fetch their driver with npm. Some Node.js builds carry npm themselves (and conflict with
# Debian's npm package), so the package is only asked for when no npm is found at all.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if ((${#missing[@]})); then
  echo "throng: installing missing packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=(sudo)
  elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
    SUDO=(sudo)
  else
    echo "throng: cannot install packages: not root and sudo is not available." >&2
    echo "throng: install them by hand: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! "${SUDO[@]}" apt-get update -q || ! "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    echo "throng: apt-get failed to install: ${missing[*]}" >&2
    exit 1
  fi
fi
