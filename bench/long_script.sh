#!/usr/bin/env bash
# A long headless script: voxora with 100 000 pointer moves over the layer grid between the
# start-up script of bench/startup.sh (one snapshot, Enter, Quit), beside that start-up script
# alone. Alternating runs; prints the median wall time of each and their ratio (target: the
# long script at most 20 x the start-up alone), and the long one's time with every look taken
# one by one (PC_EVERY_LOOK=1), once.
#
#   bench/long_script.sh [BUILD_DIR] [RUNS] [MOVES]   (default: build-release, 11 runs, 100000)
set -euo pipefail

build=${1:-build-release}
runs=${2:-11}
moves=${3:-100000}
voxora=$build/bin/voxora
if [ ! -x "$voxora" ]; then
  echo "long_script: $voxora is missing; build the voxora target" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'snapshot %s/shot.png\nkey Enter\nclick left 20 5\n' "$work" >"$work/short"
{
  printf 'snapshot %s/shot.png\nkey Enter\n' "$work"
  # Moves over the grid, below the menu bar: each one reaches the program, nothing is drawn.
  awk -v n="$moves" 'BEGIN { srand(1); for (i = 0; i < n; ++i)
    printf "move %d %d\n", 40 + int(rand() * 560), 40 + int(rand() * 250) }'
  printf 'click left 20 5\n'
} >"$work/long"

# Wall time of one run in microseconds.
run() {
  local start end
  start=$(date +%s%N)
  PC_SCRIPT=$1 "$voxora" "$build/fonts" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

run "$work/short" >/dev/null  # warm-up
: >"$work/a"
: >"$work/b"
for _ in $(seq "$runs"); do
  run "$work/long" >>"$work/a"
  run "$work/short" >>"$work/b"
done
a=$(median <"$work/a")
b=$(median <"$work/b")
echo "voxora, $moves moves: ${a} us (median of $runs), $(awk -v a="$a" -v n="$moves" 'BEGIN { printf "%.2f", a / n }') us a line"
echo "voxora, the start-up alone: ${b} us"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio: %.1f\n", a / b }'
export PC_EVERY_LOOK=1
echo "every look one by one, once: $(run "$work/long") us"
