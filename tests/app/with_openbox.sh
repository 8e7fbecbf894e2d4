#!/usr/bin/env bash
# Runs a command on the current X display with openbox managing its windows, and answers
# the command's status. openbox runs with its default configuration and is stopped after.
# Usage: with_openbox.sh COMMAND [ARG...]
# Exits 77 (skipped) when openbox or xprop is missing.
set -uo pipefail

for program in openbox xprop; do
  if ! command -v "$program" >/dev/null; then
    echo "skipped: $program is not installed"
    exit 77
  fi
done

log=$(mktemp)
manager=
trap 'kill "$manager" 2>/dev/null; wait "$manager" 2>/dev/null; rm -f "$log"' EXIT
# Starts openbox and waits until it manages the display, which it announces on the root
# window; false, with what openbox printed, when it ends before that.
start_manager() {
  openbox --sm-disable >"$log" 2>&1 &
  manager=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    if ! kill -0 "$manager" 2>/dev/null; then
      echo "openbox ended before it managed the display; it printed:"
      cat "$log"
      return 1
    fi
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
  echo "openbox did not manage the display in time"
  kill "$manager" 2>/dev/null
  wait "$manager" 2>/dev/null
  return 1
}

# On a busy machine openbox now and then ends at its start: it is started up to three times.
started=false
for _ in 1 2 3; do
  if start_manager; then
    started=true
    break
  fi
done
$started || { echo "openbox did not manage the display"; exit 1; }
status=0
"$@" || status=$?
exit "$status"
