#!/usr/bin/env bash
# The print tests' scheduler is shared by test runs side by side, each run a user of it:
# the stop of one run while another uses the scheduler leaves it running, whatever time
# zone either run has, a run killed after its start is no user any more, and the last
# user's stop stops the scheduler the script started, through sudo too. The test against
# the real scheduler leaves running a scheduler whose starting run has ended.
# Usage: cups_queue_users.sh <scripts/cups-test-queue.sh> stand-ins|scheduler
#   stand-ins: the script runs with its files in a temporary folder, against stand-ins for
#              the CUPS programs and for sudo; the real scheduler is not touched.
#   scheduler: against the real scheduler, which this test never starts nor stops: a user
#              of its own holds it meanwhile. Exits 77 (skipped) when none runs or when
#              the script could not manage one (neither root nor sudo without a password).
set -euo pipefail

script=$1

fail() {
  echo "$*"
  exit 1
}

# Waits till the process $1 has ended (a zombie has); one that never does fails the test at
# its time limit, after the message $2.
wait_for_end() {
  echo "waiting: $2"
  while [[ "$(ps -o stat= -p "$1" 2>/dev/null)" == [^Z]* ]]; do
    sleep 0.2
  done
}

# Another run ($run): it starts the queue in the background and is a user of it till it is
# killed; the script's caller is the run's process. Fails the test when its start fails.
start_other_run() {
  mkfifo "$tmp/started"
  (
    if bash "$script" start >/dev/null; then echo started; else echo failed; fi >"$tmp/started"
    exec sleep 600
  ) &
  run=$!
  [ "$(cat "$tmp/started")" = started ] || fail "the other run's start failed"
  rm -f "$tmp/started"
}

# The pid of the stand-in scheduler, empty when none runs.
scheduler_pid() {
  cat "$tmp/cupsd.running" 2>/dev/null || true
}

scheduler_running() {
  lpstat -r 2>/dev/null | grep -q "is running"
}

against_stand_ins() {
  tmp=$(mktemp -d)
  bin=$tmp/bin
  root=$tmp/root
  mkdir -p "$bin" "$tmp/user" "$root/tmp" "$root/etc/cups"
  touch "$root/etc/cups/cups-pdf.conf"

  # The scheduler: a process named cupsd that runs until it is stopped, its pid in
  # cupsd.running meanwhile, as lpstat -r reports it.
  cat >"$bin/cupsd" <<EOF
#!/bin/bash
echo \$\$ >"$tmp/cupsd.running"
sleep 600 &
trap 'kill \$!; rm -f "$tmp/cupsd.running"; exit 0' TERM
wait
EOF
  cat >"$bin/lpstat" <<EOF
#!/bin/bash
[ "\$1" = -r ] || exit 0
pid=\$(cat "$tmp/cupsd.running" 2>/dev/null) && kill -0 "\$pid" 2>/dev/null \\
  && echo "scheduler is running" || echo "scheduler is not running"
EOF
  printf '#!/bin/sh\necho "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd CUPS-PDF"\n' >"$bin/lpinfo"
  for name in lpadmin cupsenable cupsaccept cupsreject; do
    printf '#!/bin/sh\nexit 0\n' >"$bin/$name"
  done
  # sudo runs its command as a child of its own; a user other than root needs it.
  printf '#!/bin/bash\n[ "$1" != -n ] || shift\n"$@"\nexit $?\n' >"$bin/sudo"
  printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 || exec /usr/bin/id "$@"\n' >"$tmp/user/id"
  chmod +x "$bin"/* "$tmp/user/id"

  run=""
  # Whatever a failed check leaves running goes with the test.
  trap 'kill $run $(scheduler_pid) 2>/dev/null || true; rm -rf "$tmp"' EXIT
  export VELORN_CUPS_ROOT=$root
  export PATH=$bin:$PATH
  local pdfs=$root/tmp/velorn-cups-pdf first second third

  TZ=UTC0 start_other_run
  first=$(scheduler_pid)
  [ -n "$first" ] || fail "the other run's start started no scheduler"

  # This run, in another time zone, starts and stops while the other waits for a PDF file.
  touch "$pdfs/waiting.pdf"
  TZ=JST-9 bash "$script" start >/dev/null
  [ -e "$pdfs/waiting.pdf" ] || fail "a start deleted the PDF file that another run waits for"
  TZ=JST-9 bash "$script" stop
  [ "$(scheduler_pid)" = "$first" ] || fail "the stop of one run stopped the scheduler that another run uses"

  # The other run is killed without its stop: the next run's start takes it for gone,
  # clears the old PDF files, and the next run's stop stops the scheduler.
  kill -9 "$run"
  wait "$run" 2>/dev/null || true
  touch "$pdfs/old.pdf"
  bash "$script" start >/dev/null
  [ ! -e "$pdfs/old.pdf" ] || fail "a start after a killed run left the old PDF files"
  [ "$(scheduler_pid)" = "$first" ] || fail "a start restarted the running scheduler"
  bash "$script" stop
  wait_for_end "$first" "the last user's stop stops the scheduler after a killed run"
  [ ! -e "$root/tmp/velorn-cupsd.users" ] || fail "users are left after the last stop"

  # A user other than root starts the scheduler through sudo, and stops it.
  PATH=$tmp/user:$PATH bash "$script" start >/dev/null
  second=$(scheduler_pid)
  [ -n "$second" ] || fail "a start through sudo started no scheduler"
  PATH=$tmp/user:$PATH bash "$script" stop
  wait_for_end "$second" "the stop stops the scheduler started through sudo"

  # A start from a command that has returned (its shell is the caller) leaves the scheduler
  # without a user: the test against the real scheduler leaves it running all the same.
  bash -c 'bash "$1" start >/dev/null; true' _ "$script"
  third=$(scheduler_pid)
  [ -n "$third" ] || fail "a start from a command started no scheduler"
  bash "${BASH_SOURCE[0]}" "$script" scheduler || fail "the test against the scheduler did not pass"
  [ "$(scheduler_pid)" = "$third" ] || fail "the test against the scheduler stopped the scheduler"
  # The user it held is no user after the test: the next run's stop stops the scheduler.
  bash "$script" start >/dev/null
  bash "$script" stop
  wait_for_end "$third" "the last user's stop stops the scheduler after the test against it"
  echo "passed"
}

against_scheduler() {
  if ! scheduler_running; then
    echo "skipped: no CUPS scheduler runs"
    exit 77
  fi
  if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
    echo "skipped: managing the scheduler needs root or sudo without a password"
    exit 77
  fi

  tmp=$(mktemp -d)
  run=""
  trap 'kill $run 2>/dev/null || true; rm -rf "$tmp"' EXIT
  # Another run of this test's own uses the scheduler meanwhile: it may be one the script
  # started for a run that has ended since, which the stop of its last user would stop.
  # Killed without its stop, that run leaves the scheduler as it was.
  start_other_run
  bash "$script" start >/dev/null
  bash "$script" stop
  scheduler_running || fail "the stop of one run stopped the scheduler that another run uses"
  lpstat -p VelornPDF >/dev/null 2>&1 || fail "the queue VelornPDF is gone"
  echo "passed"
}

case "${2:-}" in
  stand-ins) against_stand_ins ;;
  scheduler) against_scheduler ;;
  *) echo "usage: $0 <cups-test-queue.sh> stand-ins|scheduler" >&2; exit 2 ;;
esac
