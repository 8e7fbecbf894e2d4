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

openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null; wait "$manager" 2>/dev/null' EXIT
# It manages the display once it announces itself on the root window.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$manager" 2>/dev/null || { echo "openbox ended before it managed the display"; exit 1; }
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
  || { echo "openbox did not manage the display"; exit 1; }
status=0
"$@" || status=$?
exit "$status"
