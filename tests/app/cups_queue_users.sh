#!/usr/bin/env bash
# The print tests' scheduler is shared by test runs side by side: the start and stop of
# one run while another run uses the scheduler leave it running, queues ready.
# Usage: cups_queue_users.sh <scripts/cups-test-queue.sh>
# Exits 77 (skipped) when no scheduler runs (this test starts none of its own) or when
# the script could not manage one (neither root nor sudo without a password).
set -euo pipefail

script=$1

scheduler_running() {
  lpstat -r 2>/dev/null | grep -q "is running"
}

if ! scheduler_running; then
  echo "skipped: no CUPS scheduler runs"
  exit 77
fi
if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  echo "skipped: managing the scheduler needs root or sudo without a password"
  exit 77
fi

bash "$script" start >/dev/null
bash "$script" stop
if ! scheduler_running; then
  echo "the stop of one run stopped the scheduler that another run uses"
  exit 1
fi
if ! lpstat -p VelornPDF >/dev/null 2>&1; then
  echo "the queue VelornPDF is gone"
  exit 1
fi
echo "passed"
