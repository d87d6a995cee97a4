#!/usr/bin/env bash
# The web edition's tests. Usage: web/tests/run.sh NATIVE_BUILD WEB_BUILD
#  1. The native end-to-end tests, run against the node builds of the three programs.
#  2. The page in headless Chromium (browser_test.mjs, input_test.mjs; share_test.mjs: links,
#     replays, the recording, the gallery; load_test.mjs: make serve's server, a slow link,
#     offline).
set -euo pipefail
native=$1
web=$2
here=$(cd "$(dirname "$0")" && pwd)

# The Install tests install the native build with cmake and run what was installed: the
# browser edition is not installed that way, so they do not apply to its builds.
echo "web-test: the end-to-end tests on the node builds"
log=$web/e2e-node.log
PC_TEST_BIN_DIR="$web/wasm/node-bin" "$native/bin/e2e_tests" --gtest_filter='-Install.*' \
  >"$log" 2>&1 || { cat "$log"; exit 1; }
grep -E '^\[  (PASSED|FAILED) ' "$log"
# A test that skipped did not check what it is there for.
if grep -q '^\[  SKIPPED \]' "$log"; then
  grep '^\[  SKIPPED \]' "$log"
  exit 1
fi

# A division by zero in wasm is a trap, not a signal: the build turns it into the program's
# run-time error 200, as natively.
echo "web-test: a division by zero"
probe=$(mktemp -d "$web/probe.XXXXXX")
: >"$probe/script"
status=0
out=$(cd "$probe" && PC_SCRIPT=script node --no-experimental-fetch "$web/wasm/node/division_probe.js") ||
  status=$?
rm -rf "$probe"
if [ "$status" -ne 200 ] || [ "$out" != "Runtime error 200" ]; then
  echo "web-test: the division by zero ended with $status and '$out', not 200 and 'Runtime error 200'"
  exit 1
fi

# puppeteer-core as pinned by the lock file, installed into the build tree; the browser is
# Debian's.
npm_dir=$web/npm
if ! cmp -s "$here/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  rm -rf "$npm_dir"
  mkdir -p "$npm_dir"
  cp "$here/package.json" "$here/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm_config_cache="$npm_dir/cache" \
     npm ci --no-audit --no-fund --loglevel=error)
fi
work=$web/test-run
rm -rf "$work"
mkdir -p "$work"
cp "$here"/*.mjs "$here/../serve.py" "$work/"
ln -s "$npm_dir/node_modules" "$work/node_modules"
echo "web-test: the page in headless Chromium"
WEB_SITE="$web/site" NATIVE_BIN="$native/bin" NATIVE_FONTS="$native/fonts" WEB_TEST_DIR="$work" \
  node --test --test-concurrency=1 "$work/browser_test.mjs" "$work/input_test.mjs" "$work/share_test.mjs" "$work/load_test.mjs"
