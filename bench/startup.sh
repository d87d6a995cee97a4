#!/usr/bin/env bash
# A headless start as a user's script makes it: voxora with a script that takes one snapshot and
# quits, beside png_write_reference, which only writes the same PNG with libpng (its pixels read
# from a file made beforehand), and snapshot_reference, which runs the same program and script
# on the machine and the headless front end alone (no window front end, no SDL2). Alternating
# runs; prints the median wall time and peak memory (maximum resident set) of each and the
# ratios (target: voxora at most 1.5 x png_write_reference in both).
#
# The snapshot is written where TMPDIR says (/tmp by default). Voxora saves it as it saves every
# file, under a fresh name put in place when whole, but a script's snapshot without syncing it
# to the disk, as the minimal writer does not.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]   (default: build-release, 21 runs of each)
set -euo pipefail

build=${1:-build-release}
runs=${2:-21}
for program in voxora snapshot_reference png_write_reference process_cost; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "startup: $build/bin/$program is missing; build the voxora, snapshot_reference, png_write_reference and process_cost targets" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'snapshot %s/shot.png\nkey Enter\nclick left 20 5\n' "$work" >"$work/script"
export PC_SCRIPT=$work/script

# One run: its wall time in microseconds and its peak memory in KiB, as "US KB".
run() { "$build/bin/process_cost" "$@"; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

"$build/bin/voxora" "$build/fonts" >/dev/null 2>&1  # warm-up, and the snapshot to copy
"$build/bin/png_write_reference" raw "$work/shot.png" "$work/shot.raw"
for name in voxora png snapshot; do : >"$work/$name"; done
for _ in $(seq "$runs"); do
  run "$build/bin/voxora" "$build/fonts" >>"$work/voxora"
  run "$build/bin/png_write_reference" "$work/shot.raw" "$work/ref.png" >>"$work/png"
  run "$build/bin/snapshot_reference" "$build/fonts" >>"$work/snapshot"
done
cmp -s "$work/shot.png" "$work/ref.png" || { echo "startup: the two PNGs differ" >&2; exit 1; }
for name in voxora png snapshot; do
  eval "${name}_us=\$(cut -d' ' -f1 <\"\$work/\$name\" | median)"
  eval "${name}_kb=\$(cut -d' ' -f2 <\"\$work/\$name\" | median)"
done
echo "voxora, headless, one snapshot: ${voxora_us} us, ${voxora_kb} KiB (medians of $runs)"
echo "png_write_reference, the same PNG: ${png_us} us, ${png_kb} KiB"
echo "snapshot_reference, same script: ${snapshot_us} us, ${snapshot_kb} KiB"
awk -v a="$voxora_us" -v b="$png_us" -v c="$voxora_kb" -v d="$png_kb" -v e="$snapshot_us" \
  'BEGIN { printf "ratio to png_write_reference: time %.2f, memory %.2f; to snapshot_reference: time %.2f\n", a / b, c / d, a / e }'
