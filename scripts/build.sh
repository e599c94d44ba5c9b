#!/usr/bin/env bash
# Configures (once) and builds a build folder incrementally.
# Usage: scripts/build.sh FOLDER BUILD_TYPE [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
type=$2
shift 2
if [ ! -f "$folder/build.ninja" ]; then
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
elif [ "$#" -gt 0 ]; then
  # An existing folder takes the options too (unchanged values rebuild nothing).
  cmake "$folder" "$@" >/dev/null
fi
cmake --build "$folder" -j "$(nproc)"
