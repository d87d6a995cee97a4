#!/usr/bin/env bash
# A headless start as a user's script makes it: voxora with a script that takes one snapshot and
# quits, beside snapshot_reference, which runs the same program and script on the machine and
# the headless front end alone (no window front end, no SDL2). Alternating runs; prints the
# median wall time of each and their ratio (target: voxora at most 1.5 x the reference).
#
#   bench/startup.sh [BUILD_DIR] [RUNS]   (default: build-release, 21 runs of each)
set -euo pipefail

build=${1:-build-release}
runs=${2:-21}
for program in "$build/bin/voxora" "$build/bin/snapshot_reference"; do
  if [ ! -x "$program" ]; then
    echo "startup: $program is missing; build the voxora and snapshot_reference targets" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'snapshot %s/shot.png\nkey Enter\nclick left 20 5\n' "$work" >"$work/script"
export PC_SCRIPT=$work/script

# Wall time of one run in microseconds.
run() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

"$build/bin/voxora" "$build/fonts" >/dev/null 2>&1  # warm-up
"$build/bin/snapshot_reference" "$build/fonts" >/dev/null 2>&1
: >"$work/a"
: >"$work/b"
for _ in $(seq "$runs"); do
  run "$build/bin/voxora" "$build/fonts" >>"$work/a"
  run "$build/bin/snapshot_reference" "$build/fonts" >>"$work/b"
done
a=$(median <"$work/a")
b=$(median <"$work/b")
echo "voxora, headless, one snapshot: ${a} us (median of $runs)"
echo "snapshot_reference, same script: ${b} us"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio: %.2f\n", a / b }'
