#!/usr/bin/env bash
# Configures (once) and builds a build folder incrementally: everything, or only the targets named.
# Usage: scripts/build.sh FOLDER BUILD_TYPE [extra cmake options...] [--target NAME]...
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
type=$2
shift 2
targets=()
options=()
while [ "$#" -gt 0 ]; do
  if [ "$1" = --target ] && [ "$#" -gt 1 ]; then
    targets+=(--target "$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done
set -- ${options[@]+"${options[@]}"}
if [ ! -f "$folder/build.ninja" ]; then
  # A new folder's optimised build carries line tables only (-g1): enough for backtraces, profilers and
  # sanitizer reports, and a quarter less compile time than full debug information. Pass
  # -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" for a folder to debug in.
  defaults=()
  if [ "$type" = RelWithDebInfo ] && ! printf '%s\n' "$@" | grep -q '^-DCMAKE_CXX_FLAGS_RELWITHDEBINFO='; then
    defaults=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  fi
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${defaults[@]+"${defaults[@]}"} "$@"
elif [ "$#" -gt 0 ]; then
  # An existing folder takes the options too (unchanged values rebuild nothing).
  cmake "$folder" "$@" >/dev/null
fi
cmake --build "$folder" -j "$(nproc)" ${targets[@]+"${targets[@]}"}
