#!/usr/bin/env bash
# The window's cost on a virtual X server: CPU time of a program that waits in its input loop for
# 20 s beside a plain SDL2 program that only waits for events as long (target: at most 0.4 % of
# one core, within 5 x that floor); the frames a program that redraws the same picture before
# every three polls draws in 5 s (target: 10 000 a second or more); and the pictures presented
# while a program draws a new frame before every poll for 5 s (target: one per display refresh,
# every frame drawn shown).
#
#   bench/window_cpu.sh [BUILD_DIR]     (default: build; needs Xvfb and the window_probe and
#                                        event_wait_floor targets)
set -euo pipefail

build=${1:-build}
probe=$build/bin/window_probe
floor=$build/bin/event_wait_floor
seconds=${SECONDS_EACH:-5}
idle_seconds=${IDLE_SECONDS:-20}
for program in "$probe" "$floor"; do
  if [ ! -x "$program" ]; then
    echo "window_cpu: $program is missing; build the window_probe and event_wait_floor targets" >&2
    exit 1
  fi
done
work=$(mktemp -d)
bench=window_cpu
. "$(dirname "$0")/xvfb.sh"

echo "waiting for input ${idle_seconds} s (display 3, scale 1), then the floor as long:"
PC_SCALE=1 "$probe" idle "$idle_seconds"
"$floor" "$idle_seconds"
echo "redrawing the same picture before every three polls ${seconds} s (display 3, scale 1):"
PC_SCALE=1 "$probe" same "$seconds"
echo "redrawing before every poll ${seconds} s (display 3, scale 1):"
PC_SCALE=1 "$probe" redraw "$seconds"
echo "redrawing before every poll ${seconds} s (display 1, scale 1.4):"
PC_DISPLAY=1 PC_SCALE=1.4 "$probe" redraw "$seconds"
