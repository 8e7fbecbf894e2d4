#!/usr/bin/env bash
# Starts (start) or stops (stop) a CUPS scheduler with the PDF printer queue "VelornPDF"
# for the print tests, and a second queue "VelornRejecting" that refuses every job. The
# PDF queue writes its files into /tmp/velorn-cups-pdf, where the tests look for them.
# The scheduler is stopped only when this script started it.
set -euo pipefail

queue=VelornPDF
rejecting=VelornRejecting
out=/tmp/velorn-cups-pdf
state=/tmp/velorn-cupsd.pid

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

scheduler_running() {
  lpstat -r 2>/dev/null | grep -q "is running"
}

start() {
  # cups-pdf writes into a fixed folder: the tests run with a temporary HOME.
  "${sudo_cmd[@]}" mkdir -p "$out"
  "${sudo_cmd[@]}" chmod 1777 "$out"
  "${sudo_cmd[@]}" rm -f "$out"/*.pdf
  "${sudo_cmd[@]}" sed -i -E \
    -e "s|^#?Out .*|Out $out|" \
    -e "s|^#?AnonDirName .*|AnonDirName $out|" \
    /etc/cups/cups-pdf.conf
  grep -q "^AnonDirName " /etc/cups/cups-pdf.conf \
    || echo "AnonDirName $out" | "${sudo_cmd[@]}" tee -a /etc/cups/cups-pdf.conf >/dev/null

  if ! scheduler_running; then
    "${sudo_cmd[@]}" mkdir -p /run/cups
    "${sudo_cmd[@]}" setsid cupsd -f </dev/null >/dev/null 2>&1 &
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
  [ -f "$state" ] || exit 0
  pid=$(cat "$state")
  rm -f "$state"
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
