#!/usr/bin/env bash
# Configures (once) and builds a build folder incrementally: everything, or only the targets named.
# Usage: scripts/build.sh FOLDER BUILD_TYPE [--target NAME]... [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
type=$2
shift 2
targets=()
while [ "$#" -gt 1 ] && [ "$1" = --target ]; do
  targets+=(--target "$2")
  shift 2
done
if [ ! -f "$folder/build.ninja" ]; then
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
elif [ "$#" -gt 0 ]; then
  # An existing folder takes the options too (unchanged values rebuild nothing).
  cmake "$folder" "$@" >/dev/null
fi
cmake --build "$folder" -j "$(nproc)" "${targets[@]}"
