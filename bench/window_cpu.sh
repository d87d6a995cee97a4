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
if ! command -v Xvfb >/dev/null; then
  echo "window_cpu: Xvfb is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi

# A private server: a cookie of our own, no TCP, the first free display number; it stays as
# it is when the last program disconnects.
work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
{
  printf '\xff\xff\x00\x00\x00\x00\x00\x12MIT-MAGIC-COOKIE-1\x00\x10'
  head -c 16 /dev/urandom
} >"$work/cookie"
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$work/cookie" -screen 0 1280x1024x24 >/dev/null 2>&1 &
server=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "window_cpu: Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$work/display")" XAUTHORITY="$work/cookie"
unset PC_SCRIPT WAYLAND_DISPLAY SDL_VIDEODRIVER
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

echo "waiting for input ${idle_seconds} s (display 3, scale 1), then the floor as long:"
PC_SCALE=1 "$probe" idle "$idle_seconds"
"$floor" "$idle_seconds"
echo "redrawing the same picture before every three polls ${seconds} s (display 3, scale 1):"
PC_SCALE=1 "$probe" same "$seconds"
echo "redrawing before every poll ${seconds} s (display 3, scale 1):"
PC_SCALE=1 "$probe" redraw "$seconds"
echo "redrawing before every poll ${seconds} s (display 1, scale 1.4):"
PC_DISPLAY=1 PC_SCALE=1.4 "$probe" redraw "$seconds"
