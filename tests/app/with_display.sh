#!/usr/bin/env bash
# Runs a command inside a private virtual X display of 1024x768 and answers its status.
# Xvfb picks a free display number itself (-displayfd) and writes it once the server is
# ready, so that runs side by side never race for one number or share a display.
# Usage: with_display.sh COMMAND [ARG...]
set -uo pipefail

number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number"' EXIT
for _ in $(seq 1 200); do
  [ -s "$number" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$number" ]; then
  echo "Xvfb did not start within 10 s" >&2
  exit 1
fi
status=0
DISPLAY=":$(tr -d '\n' <"$number")" "$@" || status=$?
exit "$status"
