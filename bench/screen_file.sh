#!/usr/bin/env bash
# Large screen files: Tilegrab on a 4096 x 4096 picture, headless, as a user's run goes (the
# picture loaded, 32 pictures cut out of it with the mouse, both files written), beside
# screen_file_reference, libpng's row decode of the same file alone. Alternating runs, each a
# whole process measured by process_cost; prints the median wall time and peak memory of each
# and the ratio of the times, then the same less the runs on a one-pixel picture, then
# screen_file_figures: the reader and the row decode in one process (targets: time at most
# 1.15 x the reference's, Tilegrab's peak memory at most 16 MiB).
#
#   bench/screen_file.sh [BUILD_DIR] [RUNS] [KIND...]
#   (default: build-release, 15 runs of each, the kinds rgb, palette and interlaced)
set -euo pipefail

build=$(realpath "${1:-build-release}")
runs=${2:-15}
shift $(($# > 2 ? 2 : $#))
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(rgb palette interlaced)
for program in tilegrab screen_file_reference screen_file_figures process_cost; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "screen_file: $build/bin/$program is missing; build the tilegrab," \
      "screen_file_reference, screen_file_figures and process_cost targets" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in $(seq 32); do echo "click left $((n * 10)) $((n * 5))"; done >"$work/script"
export PC_SCRIPT=$work/script
cd "$work"

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# The same runs on a one-pixel picture: what they cost without the picture.
"$build/bin/screen_file_reference" --write pixel "$work/pixel.png"

# One alternating series: every command once a round, rounds after a first that warms the file
# cache; FILE.N gets command N's results, one line a round.
series() {
  local run i
  for run in $(seq 0 "$runs"); do
    i=0
    for command in "$@"; do
      result=$(eval "$build/bin/process_cost $command")
      if [ "${result##* }" != 0 ]; then
        echo "screen_file: $command ended with status ${result##* }" >&2
        exit 1
      fi
      [ "$run" -eq 0 ] || echo "$result" >>"$work/result.$i"
      i=$((i + 1))
    done
  done
}
field() { cut -d' ' -f"$2" <"$work/result.$1" | median; }

for kind in "${kinds[@]}"; do
  "$build/bin/screen_file_reference" --write "$kind" "$work/$kind.png"
  rm -f "$work"/result.*
  series "$build/bin/tilegrab $work/$kind.png TILES 32 24" \
    "$build/bin/screen_file_reference $work/$kind.png" \
    "$build/bin/tilegrab $work/pixel.png TILES 32 24" \
    "$build/bin/screen_file_reference $work/pixel.png"
  t=$(field 0 1) r=$(field 1 1) t1=$(field 2 1) r1=$(field 3 1)
  echo "$kind, $(stat -c %s "$work/$kind.png") bytes (medians of $runs runs):"
  echo "  tilegrab $((t / 1000)) ms, peak $(($(field 0 2) / 1024)) MiB;" \
    "screen_file_reference $((r / 1000)) ms, peak $(($(field 1 2) / 1024)) MiB;" \
    "$(awk -v a="$t" -v b="$r" 'BEGIN { printf "ratio %.2f", a / b }')"
  echo "  less the same runs on a one-pixel picture ($((t1 / 1000)) ms, $((r1 / 1000)) ms):" \
    "$(((t - t1) / 1000)) ms, $(((r - r1) / 1000)) ms;" \
    "$(awk -v a="$((t - t1))" -v b="$((r - r1))" 'BEGIN { printf "ratio %.2f", a / b }')"
  echo "  in one process: $("$build/bin/screen_file_figures" "$work/$kind.png" "$runs")"
done
