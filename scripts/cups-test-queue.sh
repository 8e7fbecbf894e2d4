#!/usr/bin/env bash
# Starts (start) or stops (stop) a CUPS scheduler with the PDF printer queue "VelornPDF"
# for the print tests, and a second queue "VelornRejecting" that refuses every job. The
# PDF queue writes its files into /tmp/velorn-cups-pdf, where the tests look for them.
# Test runs on one machine share the scheduler. Its users are the processes that run this
# script (scripts/test.sh, which lives for its whole run): each start records its caller,
# each stop takes it off again, and a user whose process has ended without its stop (a
# run that was killed) is dropped. The scheduler is stopped by the stop of its last user,
# and only when this script started it. A scheduler that was running before is left
# running. VELORN_CUPS_ROOT, a folder, puts every file the script uses under it (for the
# tests of this script, which run it with stand-ins for the CUPS programs).
set -euo pipefail

root=${VELORN_CUPS_ROOT:-}
queue=VelornPDF
rejecting=VelornRejecting
out=$root/tmp/velorn-cups-pdf
state=$root/tmp/velorn-cupsd.pid
users=$root/tmp/velorn-cupsd.users
pdf_conf=$root/etc/cups/cups-pdf.conf

# One start or stop at a time on the machine.
exec 9>>"$root/tmp/velorn-cupsd.lock"
flock 9

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# A process told by its pid and start time, so that a later process given the same pid is
# not taken for it; nothing once it has ended (a zombie has). The start time is the one of
# /proc/PID/stat, in clock ticks since the boot: the same in every run's time zone.
process_name() {
  local stat fields
  [[ "$1" =~ ^[0-9]+$ ]] || return 0
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  # The command name, field 2, may hold blanks and parentheses: the fields after the last
  # ")" are field 3 (the state) onwards, so the start time (field 22) is the 20th.
  read -r -a fields <<<"${stat##*)}"
  [ "${#fields[@]}" -ge 20 ] && [ "${fields[0]}" != Z ] || return 0
  echo "$1 ${fields[19]}"
}

# The recorded users whose process still runs, one a line.
live_users() {
  local user
  [ -f "$users" ] || return 0
  while IFS= read -r user; do
    if [ -n "$user" ] && [ "$(process_name "${user%% *}")" = "$user" ]; then
      echo "$user"
    fi
  done <"$users"
}

# Records the users given, one a line (empty ones left out); none removes the record.
record_users() {
  local lines
  lines=$(printf '%s\n' "$@" | sed '/^$/d')
  if [ -z "$lines" ]; then
    rm -f "$users"
  else
    echo "$lines" >"$users.new"
    mv -f "$users.new" "$users"
  fi
}

caller=$(process_name "$PPID")
[ -n "$caller" ] || { echo "cups-test-queue: the calling process $PPID has ended" >&2; exit 1; }

scheduler_running() {
  lpstat -r 2>/dev/null | grep -q "is running"
}

start() {
  local others
  others=$(live_users)
  # Recorded first: a start that fails is still matched by its run's stop.
  record_users "$others" "$caller"
  # cups-pdf writes into a fixed folder: the tests run with a temporary HOME. Its files
  # are cleared only while no other run waits for one.
  "${sudo_cmd[@]}" mkdir -p "$out"
  "${sudo_cmd[@]}" chmod 1777 "$out"
  [ -n "$others" ] || "${sudo_cmd[@]}" rm -f "$out"/*.pdf
  "${sudo_cmd[@]}" sed -i -E \
    -e "s|^#?Out .*|Out $out|" \
    -e "s|^#?AnonDirName .*|AnonDirName $out|" \
    "$pdf_conf"
  grep -q "^AnonDirName " "$pdf_conf" \
    || echo "AnonDirName $out" | "${sudo_cmd[@]}" tee -a "$pdf_conf" >/dev/null

  if ! scheduler_running; then
    "${sudo_cmd[@]}" mkdir -p "$root/run/cups"
    # The shell that becomes the scheduler writes the scheduler's pid: $! would be the pid
    # of sudo. Without the lock's descriptor, which would hold the lock for the
    # scheduler's life.
    "${sudo_cmd[@]}" setsid sh -c 'echo $$; exec cupsd -f </dev/null >/dev/null 2>&1' \
      </dev/null >"$state" 2>/dev/null 9>&- &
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
  local others pid
  # One record of the caller goes, one for each of its starts.
  others=$(live_users | awk -v me="$caller" '$0 == me && !gone { gone = 1; next } { print }')
  record_users "$others"
  [ -z "$others" ] || exit 0
  [ -f "$state" ] || exit 0
  pid=$(cat "$state")
  rm -f "$state"
  # A pid of a scheduler that ended long ago may belong to another process by now.
  [[ "$pid" =~ ^[0-9]+$ ]] && [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = cupsd ] || exit 0
  "${sudo_cmd[@]}" kill "$pid" 2>/dev/null || true
  # Till it has ended (a zombie has): ps, as kill -0 fails on root's scheduler for another
  # user.
  for _ in $(seq 1 50); do
    [[ "$(ps -o stat= -p "$pid" 2>/dev/null)" == [^Z]* ]] || break
    sleep 0.2
  done
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
