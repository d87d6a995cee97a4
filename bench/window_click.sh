#!/usr/bin/env bash
# A click on a cell of Voxora's layer grid to the changed pixel on the screen of a virtual X
# server, beside a plain SDL2 program that does the same (click_reference). Voxora runs in its
# window at scale 1 (640 x 480); the driver (click_latency) presses Return to close the about
# box, puts the pointer on cell (8, 8) and presses the right and the left button there in turn,
# each press timed until the pixel beside the pointer changes. Alternating runs of both; prints
# each run's median and the median of the runs' medians of each, and their ratio (target:
# Voxora at most 1.3 x the reference).
#
#   bench/window_click.sh [BUILD_DIR] [RUNS] [ROUNDS]   (default: build-release, 5 runs of
#                         each, 40 clicks a run; needs Xvfb and the voxora, click_latency and
#                         click_reference targets)
set -euo pipefail

build=${1:-build-release}
runs=${2:-5}
rounds=${3:-40}
for program in "$build/bin/voxora" "$build/bin/click_latency" "$build/bin/click_reference"; do
  if [ ! -x "$program" ]; then
    echo "window_click: $program is missing; build the voxora, click_latency and click_reference targets" >&2
    exit 1
  fi
done
work=$(mktemp -d)
bench=window_click
. "$(dirname "$0")/xvfb.sh"

# Cell (8, 8) of display 3 covers screen pixels (298, 154) to (334, 170); the window shows the
# 350 rows as 480. The pointer stands at (300, 156), the pixel watched is (328, 162).
pointer=(300 214)
watched=(328 222)

# One run of PROGRAM; prints the median of its clicks in milliseconds.
run() {
  local title=$1 enter=$2 pid median
  shift 2
  (cd "$work" && PC_SCALE=1 exec "$@" >/dev/null 2>&1) &
  pid=$!
  median=$("$build/bin/click_latency" "$title" "${pointer[@]}" "${watched[@]}" "$rounds" $enter |
    sed -n 's/.*median=\([0-9.]*\).*/\1/p')
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$median" ] || { echo "window_click: no figure from $title" >&2; exit 1; }
  echo "$median"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

fonts=$(cd "$build/fonts" && pwd)
: >"$work/a"
: >"$work/b"
for i in $(seq "$runs"); do
  a=$(run Voxora enter "$(cd "$build/bin" && pwd)/voxora" "$fonts")
  b=$(run click_reference "" "$(cd "$build/bin" && pwd)/click_reference")
  echo "run $i: voxora $a ms, click_reference $b ms"
  echo "$a" >>"$work/a"
  echo "$b" >>"$work/b"
done
a=$(median <"$work/a")
b=$(median <"$work/b")
echo "click on a cell -> changed pixel, voxora: ${a} ms (median of $runs runs of $rounds clicks)"
echo "the same in click_reference: ${b} ms"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio: %.2f\n", a / b }'
