#!/usr/bin/env bash
# The browser edition's figures: the generation step, the full perspective picture and the
# picture's calls alone (drawing nothing) in wasm (node) beside the native Release build, in
# alternating runs, with the medians and their ratios; then the page's own (download size,
# Repeat, a page timer) in headless Chromium.
# Usage: bench/web_figures.sh [RELEASE_BUILD] [WEB_BUILD] (after make web and make bench, or
# cmake --build RELEASE_BUILD --target wasm_figures). ROUNDS (7) sets the number of rounds.
set -euo pipefail
release=$(realpath "${1:-build-release}")
web=$(realpath "${2:-build-web}")
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${ROUNDS:-7}
work=$web/bench-run
rm -rf "$work"
mkdir -p "$work"
for round in $(seq "$rounds"); do
  echo "round $round"
  "$release/bin/wasm_figures" | sed 's/^/native /' | tee -a "$work/figures.txt" | sed 's/^/  /'
  node --no-experimental-fetch "$web/wasm/node/wasm_figures.js" | sed 's/^/wasm /' |
    tee -a "$work/figures.txt" | sed 's/^/  /'
done
median() {  # the median of the values of one side and one figure
  grep "^$1 $2 " "$work/figures.txt" | cut -d' ' -f3 | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
for figure in generation_us perspective_full_ms calls_only_ms; do
  native=$(median native "$figure")
  wasm=$(median wasm "$figure")
  echo "median $figure: wasm $wasm, native $native, ratio $(awk -v w="$wasm" -v n="$native" \
    'BEGIN { printf "%.2f", w / n }')"
done
cp "$here/web/tests/harness.mjs" "$here/web/tests/page_figures.mjs" "$here/web/tests/load_figures.mjs" \
  "$here/web/serve.py" "$work/"
ln -s "$web/npm/node_modules" "$work/node_modules"
WEB_SITE="$web/site" NATIVE_BIN="$release/bin" NATIVE_FONTS="$release/fonts" WEB_TEST_DIR="$work" \
  node "$work/page_figures.mjs"
WEB_SITE="$web/site" NATIVE_BIN="$release/bin" NATIVE_FONTS="$release/fonts" WEB_TEST_DIR="$work" \
  node "$work/load_figures.mjs"
