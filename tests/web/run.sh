#!/usr/bin/env bash
# ctest's driver of the web tests (tests/web/page.test.js, in headless Chromium).
# Usage: run.sh SOURCE_DIR BUILD_DIR build           builds the web package into BUILD_DIR/web/site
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
if [ ! -d "$modules/node_modules/playwright-core" ] || ! cmp -s "$src/tests/web/package-lock.json" "$modules/package-lock.json"; then
  mkdir -p "$modules"
  cp "$src/tests/web/package.json" "$src/tests/web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi
mkdir -p "$build/web-shots"
NODE_PATH="$modules/node_modules" THRONG_SOURCE_DIR="$src" THRONG_WEB_SITE="$web/site" THRONG_WEB_GROUP="$what" \
  THRONG_NATIVE="$native" THRONG_WEB_SHOTS="$build/web-shots" node --test "$src/tests/web/page.test.js"
