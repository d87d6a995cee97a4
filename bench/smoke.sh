#!/usr/bin/env bash
# Every benchmark run once, briefly, to show that it still runs: pc_bench with a tiny minimum
# time, and each bench script in its shortest form. No figure is checked; a benchmark that
# fails to build, start or finish fails the run. Temporary files stay in BUILD_DIR/bench-smoke.
#
#   bench/smoke.sh [BUILD_DIR] [WEB_BUILD_DIR]   (default: build; the browser edition's figures
#                                                 only with a web build that has run make web-test)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
web=${2:-}
export TMPDIR=$build/bench-smoke
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"

step() {
  echo "bench smoke: $*"
  "$@" >"$TMPDIR/step.log" 2>&1 || { cat "$TMPDIR/step.log"; echo "bench smoke: failed: $*"; exit 1; }
}

step "$build/bin/pc_bench" --benchmark_min_time=0.001
step bash "$here/startup.sh" "$build" 1
step bash "$here/long_script.sh" "$build" 1 1000
step bash "$here/screen_file.sh" "$build" 1 rgb
step env SECONDS_EACH=1 IDLE_SECONDS=1 bash "$here/window_cpu.sh" "$build"
step bash "$here/window_click.sh" "$build" 1 2
if [ -n "$web" ]; then
  step env ROUNDS=1 REST_ROUNDS=1 REST_SECONDS=2 bash "$here/web_figures.sh" "$build" "$web"
fi
rm -rf "$TMPDIR"
echo "bench smoke: every benchmark ran"
