#!/usr/bin/env bash
# The browser edition's figures: the generation step and the full perspective picture in wasm
# (node) beside the native Release build, then the page's own (download size, Repeat, a page
# timer) in headless Chromium. Usage: bench/web_figures.sh [RELEASE_BUILD] [WEB_BUILD]
# (after make web and make bench, or cmake --build RELEASE_BUILD --target wasm_figures).
# ROUNDS (3) rounds of the wasm figures.
set -euo pipefail
release=$(realpath "${1:-build-release}")
web=$(realpath "${2:-build-web}")
here=$(cd "$(dirname "$0")/.." && pwd)
for round in $(seq "${ROUNDS:-3}"); do
  echo "round $round"
  "$release/bin/wasm_figures" | sed 's/^/  native /'
  node --no-experimental-fetch "$web/wasm/node/wasm_figures.js" | sed 's/^/  wasm   /'
done
work=$web/bench-run
rm -rf "$work"
mkdir -p "$work"
cp "$here/web/tests/harness.mjs" "$here/web/tests/page_figures.mjs" "$work/"
ln -s "$web/npm/node_modules" "$work/node_modules"
WEB_SITE="$web/site" NATIVE_BIN="$release/bin" NATIVE_FONTS="$release/fonts" WEB_TEST_DIR="$work" \
  node "$work/page_figures.mjs"
