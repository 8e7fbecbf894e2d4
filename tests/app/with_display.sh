#!/usr/bin/env bash
# Runs a command inside a private virtual X display of 1024x768 and answers its status.
# Xvfb picks a free display number itself (-displayfd) and writes it once the server is
# ready, so that runs side by side never race for one number or share a display. The
# display is used only once a client has connected to it; a server that cannot be reached
# is stopped and another started, up to three times, and its log printed. A command whose
# display was lost under it runs once more on a new one.
# Usage: with_display.sh COMMAND [ARG...]
# Exits 77 (skipped) when Xvfb or xdpyinfo is missing.
set -uo pipefail

for program in Xvfb xdpyinfo; do
  if ! command -v "$program" >/dev/null; then
    echo "skipped: $program is not installed"
    exit 77
  fi
done

number=$(mktemp)
log=$(mktemp)
server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=
  fi
}
trap 'stop_server; rm -f "$number" "$log"' EXIT

# Starts Xvfb and waits until it has written its display number and answers a client.
# Without a reset when its last client leaves: a client that connects in the middle of a
# reset (the command right after that check, a program started as another has ended) is
# refused now and then.
start_server() {
  : >"$number"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number" 2>"$log" &
  server=$!
  for _ in $(seq 1 200); do
    [ -s "$number" ] && break
    kill -0 "$server" 2>/dev/null || return 1
    sleep 0.05
  done
  [ -s "$number" ] && xdpyinfo -display ":$(tr -d '\n' <"$number")" >/dev/null 2>&1
}

# Starts a server that answers a client, up to three times.
start_reachable_server() {
  local attempt
  for attempt in 1 2 3; do
    start_server && return 0
    echo "Xvfb (attempt $attempt) could not be reached; its log:" >&2
    cat "$log" >&2
    stop_server
  done
  return 1
}

# A command that failed on a display that no longer answers lost its display (the server
# ended or its socket went away): that is the set-up failing, and the command runs once
# more on a new display, the server's log printed. A failure on a display that still
# answers is the command's own and stands.
for run in 1 2; do
  start_reachable_server || exit 1
  display=":$(tr -d '\n' <"$number")"
  status=0
  DISPLAY=$display "$@" || status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then
    break
  fi
  if xdpyinfo -display "$display" >/dev/null 2>&1 || [ "$run" -eq 2 ]; then
    echo "the command failed (status $status) on display $display; its server's log:" >&2
    cat "$log" >&2
    break
  fi
  echo "display $display was lost under the command; its server's log:" >&2
  cat "$log" >&2
  stop_server
done
exit "$status"
