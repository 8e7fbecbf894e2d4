#!/usr/bin/env bash
# End-to-end check that nothing velorn starts inherits its descriptors: velorn starts on
# the example result under a virtual X display, and once its window shows, every
# descriptor it holds beyond the standard three (the open result, the display connection,
# the channel its termination signals travel through, ...) must be close-on-exec.
# Usage: velorn_descriptors.sh <velorn executable> <example result>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
example=$2

if outside_display; then
  require_tools Xvfb xdotool
  new_work_folder
  cp "$example" "$work/"
  run_in_display "$velorn" "$work/$(basename "$example")"
  echo "passed"
  exit 0
fi

# velorn starts with the standard descriptors alone: whatever this shell and the test
# driver hold open is closed first, so every other descriptor is velorn's own.
(
  for fd in "/proc/$BASHPID/fd"/*; do
    fd=${fd##*/}
    if [ "$fd" -gt 2 ]; then
      eval "exec $fd>&-"
    fi
  done
  exec "$velorn" "$example"
) &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
wait_window '^velorn - ' >/dev/null
sleep 1

leaked=0
checked=0
for info in /proc/"$pid"/fdinfo/*; do
  fd=${info##*/}
  [ "$fd" -gt 2 ] || continue
  flags=$(awk '/^flags:/ { print $2 }' "$info" 2>/dev/null) || continue
  [ -n "$flags" ] || continue # closed while being read
  checked=$((checked + 1))
  if (((8#$flags & 8#2000000) == 0)); then
    echo "descriptor $fd ($(readlink "/proc/$pid/fd/$fd" 2>/dev/null)) is not close-on-exec (flags $flags)"
    leaked=1
  fi
done
echo "$checked descriptors beyond the standard three checked"
if [ "$checked" -eq 0 ]; then
  echo "velorn holds no descriptors beyond the standard three: nothing was checked"
  exit 1
fi
close_by_sigterm
trap - EXIT
exit "$leaked"
