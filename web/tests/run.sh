#!/usr/bin/env bash
# The web edition's tests. Usage: web/tests/run.sh NATIVE_BUILD WEB_BUILD
#  1. The native end-to-end tests, run against the node builds of the three programs.
#  2. The page in headless Chromium (browser_test.mjs).
set -euo pipefail
native=$1
web=$2
here=$(cd "$(dirname "$0")" && pwd)

# The Install tests install the native build with cmake and run what was installed: the
# browser edition is not installed that way, so they do not apply to its builds.
echo "web-test: the end-to-end tests on the node builds"
PC_TEST_BIN_DIR="$web/wasm/node-bin" "$native/bin/e2e_tests" --gtest_filter='-Install.*' \
  --gtest_brief=1

# puppeteer-core as pinned by the lock file, installed into the build tree; the browser is
# Debian's.
npm_dir=$web/npm
if ! cmp -s "$here/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  rm -rf "$npm_dir"
  mkdir -p "$npm_dir"
  cp "$here/package.json" "$here/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
work=$web/test-run
rm -rf "$work"
mkdir -p "$work"
cp "$here"/*.mjs "$work/"
ln -s "$npm_dir/node_modules" "$work/node_modules"
echo "web-test: the page in headless Chromium"
WEB_SITE="$web/site" NATIVE_BIN="$native/bin" NATIVE_FONTS="$native/fonts" WEB_TEST_DIR="$work" \
  node --test --test-concurrency=1 "$work/browser_test.mjs"
