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
fi
cmake --build "$folder" -j "$(nproc)"
