#!/usr/bin/env bash
# ctest's driver of the web tests (tests/web/page.test.js, in headless Chromium).
# Usage: run.sh SOURCE_DIR BUILD_DIR build           builds the web package into BUILD_DIR/web/site
#        run.sh SOURCE_DIR BUILD_DIR modules         installs the browser driver (ctest runs it once, first)
#        run.sh SOURCE_DIR BUILD_DIR page            the page as a player uses it
#        run.sh SOURCE_DIR BUILD_DIR same-level NATIVE_THRONG
#                                                    seeded levels, natively and in the browser
set -euo pipefail
src=$1 build=$2 what=$3 native=${4:-}
web="$build/web"

if [ "$what" = build ]; then
  start=$(date +%s)
  "$src/scripts/web.sh" --folder "$web"
  echo "web package built in $(( $(date +%s) - start )) s"
  exit 0
fi

# playwright-core comes from the npm registry, pinned by package-lock.json; it drives Debian's chromium.
modules="$build/web-test-node"
installed() {
  [ -d "$modules/node_modules/playwright-core" ] && cmp -s "$src/tests/web/package-lock.json" "$modules/package-lock.json"
}
if [ "$what" = modules ]; then
  installed && exit 0
  # Installed beside the folder and moved in whole, so nobody ever sees half an install; a lock keeps a
  # second installer (a test run by hand) from racing this one.
  mkdir -p "$build"
  exec 9>"$build/web-test-node.lock"
  flock 9
  installed && exit 0
  fresh=$(mktemp -d "$build/web-test-node.XXXXXX")
  cp "$src/tests/web/package.json" "$src/tests/web/package-lock.json" "$fresh/"
  (cd "$fresh" && npm ci --no-audit --no-fund --loglevel=error)
  rm -rf "$modules"
  mv "$fresh" "$modules"
  exit 0
fi
if ! installed; then
  echo "run.sh: the browser driver is not installed in $modules; run: $0 $src $build modules" >&2
  exit 1
fi
mkdir -p "$build/web-shots"
NODE_PATH="$modules/node_modules" THRONG_SOURCE_DIR="$src" THRONG_WEB_SITE="$web/site" THRONG_WEB_GROUP="$what" \
  THRONG_NATIVE="$native" THRONG_WEB_SHOTS="$build/web-shots" node --test "$src/tests/web/page.test.js"
