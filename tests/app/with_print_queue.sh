#!/usr/bin/env bash
# Runs a command when the print tests' queue VelornPDF answers (scripts/cups-test-queue.sh
# start), and answers the command's status.
# Usage: with_print_queue.sh COMMAND [ARG...]
# Exits 77 (skipped) when the queue or its scheduler is missing.
set -uo pipefail

if ! lpstat -p VelornPDF >/dev/null 2>&1; then
  echo "skipped: no printer queue VelornPDF (start one with scripts/cups-test-queue.sh start)"
  exit 77
fi
exec "$@"
