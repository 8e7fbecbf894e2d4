#!/usr/bin/env bash
# Starts (start) or stops (stop) a CUPS scheduler with the PDF printer queue "VelornPDF"
# for the print tests, and a second queue "VelornRejecting" that refuses every job. The
# PDF queue writes its files into /tmp/velorn-cups-pdf, where the tests look for them.
# Test runs on one machine share the scheduler: each start counts one user and each stop
# one less, and the scheduler is stopped by the stop of its last user, and only when this
# script started it. A scheduler that was running before is left running.
set -euo pipefail

queue=VelornPDF
rejecting=VelornRejecting
out=/tmp/velorn-cups-pdf
state=/tmp/velorn-cupsd.pid
users=/tmp/velorn-cupsd.users

# One start or stop at a time on the machine.
exec 9>>/tmp/velorn-cupsd.lock
flock 9

user_count() {
  local count
  count=$(cat "$users" 2>/dev/null || true)
  [[ "$count" =~ ^[0-9]+$ ]] || count=0
  echo "$count"
}

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

scheduler_running() {
  lpstat -r 2>/dev/null | grep -q "is running"
}

start() {
  local others
  others=$(user_count)
  # Counted first: a start that fails is still matched by its run's stop.
  echo $((others + 1)) >"$users"
  # cups-pdf writes into a fixed folder: the tests run with a temporary HOME. Its files
  # are cleared only while no other run waits for one.
  "${sudo_cmd[@]}" mkdir -p "$out"
  "${sudo_cmd[@]}" chmod 1777 "$out"
  [ "$others" -gt 0 ] || "${sudo_cmd[@]}" rm -f "$out"/*.pdf
  "${sudo_cmd[@]}" sed -i -E \
    -e "s|^#?Out .*|Out $out|" \
    -e "s|^#?AnonDirName .*|AnonDirName $out|" \
    /etc/cups/cups-pdf.conf
  grep -q "^AnonDirName " /etc/cups/cups-pdf.conf \
    || echo "AnonDirName $out" | "${sudo_cmd[@]}" tee -a /etc/cups/cups-pdf.conf >/dev/null

  if ! scheduler_running; then
    "${sudo_cmd[@]}" mkdir -p /run/cups
    # Without the lock's descriptor, which would hold the lock for the scheduler's life.
    "${sudo_cmd[@]}" setsid cupsd -f </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$state"
    for _ in $(seq 1 50); do
      scheduler_running && break
      sleep 0.2
    done
    scheduler_running || { echo "cups-test-queue: cupsd did not start" >&2; exit 1; }
  fi

  model=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt\.ppd/ {print $1; exit}')
  [ -n "$model" ] || { echo "cups-test-queue: no CUPS-PDF driver (printer-driver-cups-pdf)" >&2; exit 1; }
  for name in "$queue" "$rejecting"; do
    lpstat -p "$name" >/dev/null 2>&1 \
      || "${sudo_cmd[@]}" lpadmin -p "$name" -E -v cups-pdf:/ -m "$model" 2>/dev/null
    "${sudo_cmd[@]}" cupsenable "$name"
  done
  # Poppler's cairo renderer keeps the text of the pages readable in the PDF files.
  "${sudo_cmd[@]}" lpadmin -p "$queue" -o pdftops-renderer-default=pdftocairo 2>/dev/null
  "${sudo_cmd[@]}" cupsaccept "$queue"
  "${sudo_cmd[@]}" cupsreject -r "test queue refusing jobs" "$rejecting"
  echo "cups-test-queue: $queue ready, PDF files in $out"
}

stop() {
  local count
  count=$(user_count)
  [ "$count" -le 1 ] || { echo $((count - 1)) >"$users"; exit 0; }
  rm -f "$users"
  [ -f "$state" ] || exit 0
  pid=$(cat "$state")
  rm -f "$state"
  # A pid of a scheduler that ended long ago may belong to another process by now.
  [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = cupsd ] || exit 0
  "${sudo_cmd[@]}" kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
