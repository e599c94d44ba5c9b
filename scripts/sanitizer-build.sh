#!/usr/bin/env bash
# Configures (once) and builds build-asan/: the game, its tests and its fuzz targets under AddressSanitizer and
# UndefinedBehaviorSanitizer. With clang (scripts/setup.sh installs it) one build serves both the sanitizer tests
# and libFuzzer; without it the folder is built with g++ and has no fuzz targets.
# Usage: scripts/sanitizer-build.sh [--target NAME]...
set -euo pipefail
cd "$(dirname "$0")/.."
folder=build-asan
# -O1 with line tables only: full debug information under the sanitizers more than doubles the compile time
# (variable tracking), and line numbers are all a sanitizer report needs.
options=(-DTHRONG_SANITIZE=ON -DTHRONG_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
if command -v clang++ >/dev/null 2>&1; then
  compiler=$(command -v clang++) c_compiler=$(command -v clang)
  options+=(-DTHRONG_FUZZ=ON)
else
  compiler=$(command -v c++) c_compiler=$(command -v cc)
  options+=(-DTHRONG_FUZZ=OFF)
fi
# A folder configured with another compiler (an older build-asan was made with g++) cannot switch in place:
# its cache is dropped and the folder configured afresh. Object files are rebuilt either way.
if [ -f "$folder/CMakeCache.txt" ]; then
  cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$folder/CMakeCache.txt")
  if [ "$(readlink -f "$cached")" != "$(readlink -f "$compiler")" ]; then
    echo "throng: $folder was configured with $cached; configuring it again with $compiler"
    rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles" "$folder/build.ninja"
  fi
fi
CC=$c_compiler CXX=$compiler exec scripts/build.sh "$folder" RelWithDebInfo "${options[@]}" "$@"
