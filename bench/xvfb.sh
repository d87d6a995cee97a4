# Sourced by the window benchmarks: a private virtual X server for the rest of the script (a
# cookie of our own, no TCP, the first free display number; it stays as it is when the last
# program disconnects), its DISPLAY and XAUTHORITY exported, stopped and its folder removed on
# exit. Needs the caller's name in $bench and a temporary folder in $work.
if ! command -v Xvfb >/dev/null; then
  echo "$bench: Xvfb is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi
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
[ -s "$work/display" ] || { echo "$bench: Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$work/display")" XAUTHORITY="$work/cookie"
unset PC_SCRIPT WAYLAND_DISPLAY SDL_VIDEODRIVER
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
