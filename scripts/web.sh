#!/usr/bin/env bash
# Builds the web package (the game compiled with Emscripten) into one folder, FOLDER/site/, and with --serve
# serves it on 127.0.0.1 and prints the URL to open.
# Usage: scripts/web.sh [--serve] [--lan] [--port N] [--folder DIR] [--debug] [--jobs N]
#   --serve       serve the package after building (Ctrl-C stops)
#   --lan         serve on every interface too, for a phone on the same network (implies --serve)
#   --port N      port to serve on (default 8080; 0 takes a free one)
#   --folder DIR  build folder (default build-web; build-web-debug with --debug)
#   --debug       unoptimised build with debug information
#   --jobs N      compile N files at a time (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0 lan=0 port=8080 folder="" type=Release jobs=$(nproc)
while (($#)); do
  case "$1" in
    --serve) serve=1 ;;
    --lan) serve=1 lan=1 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --folder) folder=${2:?--folder needs a folder}; shift ;;
    --debug) type=Debug ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$folder" ] || { [ "$type" = Debug ] && folder=build-web-debug || folder=build-web; }

if ! command -v emcmake >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
  scripts/setup.sh
fi
# Debian's Emscripten finds its JavaScript modules (acorn) there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -f "$folder/build.ninja" ]; then
  emcmake cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
fi
cmake --build "$folder" -j "$jobs"

site="$folder/site"
total_raw=0 total_gz=0
printf '%-21s %10s %10s\n' file bytes gzipped
for f in index.html throng.js throng.wasm throng.data sw.js manifest.webmanifest icon-192.png icon-512.png; do
  [ -f "$site/$f" ] || continue
  raw=$(stat -c %s "$site/$f")
  gz=$(gzip -9 -c "$site/$f" | wc -c)
  total_raw=$((total_raw + raw)) total_gz=$((total_gz + gz))
  printf '%-21s %10d %10d\n' "$f" "$raw" "$gz"
done
printf '%-21s %10d %10d\n' total "$total_raw" "$total_gz"
echo "throng: the web package is in $site"

if ((serve)); then
  args=("$site" --port "$port")
  ((lan)) && args+=(--lan)
  exec node web/serve.js "${args[@]}"
fi
