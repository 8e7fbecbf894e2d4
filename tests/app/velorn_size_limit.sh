#!/usr/bin/env bash
# End-to-end run of velorn under a file-size limit (ulimit -f) below its settings hive's
# size, under a virtual X display. The hive, made here, holds another program's key large
# enough that no write of it fits, and lacks what a start writes. A write past the limit
# must fail as a write, never end the program: the start shows its window, a close after a
# change (the tool bar switched off) ends with status 0, the hive stays byte for byte as it
# was, no lock or temporary file is left beside it, and velorn says it cannot write it.
# Usage: velorn_size_limit.sh <velorn executable> <example result>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
example=$2

if outside_display; then
  require_tools Xvfb xdotool
  new_work_folder
  cp "$example" "$work/"
  run_in_display "$velorn" "$work/$(basename "$example")"
  echo "passed"
  exit 0
fi

limit_kib=8
{
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' '[HKEY_CURRENT_USER\Software\Other Vendor\Tool]'
  for i in $(seq 1 400); do
    printf '"Entry %d"="a value another program keeps in its own key"\r\n' "$i"
  done
} >"$VELORN_REGISTRY"
if [ "$(stat -c %s "$VELORN_REGISTRY")" -le $((limit_kib * 1024)) ]; then
  echo "the hive made here is no larger than the limit"
  exit 1
fi
cp "$VELORN_REGISTRY" "$WORK/hive.before"

(
  ulimit -f "$limit_kib"
  exec "$velorn" "$example"
) 2>"$WORK/velorn.log" &
pid=$!
if ! window=$(wait_window '^velorn - '); then
  echo "no window appeared under the size limit; velorn's output:"
  cat "$WORK/velorn.log"
  kill -KILL "$pid" 2>/dev/null || true
  exit 1
fi
xdotool windowfocus --sync "$window"
xdotool key alt+v
sleep 0.7
xdotool key t
sleep 0.5
close_by_sigterm

faults=()
cmp -s "$VELORN_REGISTRY" "$WORK/hive.before" || faults+=("the hive changed")
leftovers=$(find "$WORK" -maxdepth 1 -name 'user.reg?*')
[ -z "$leftovers" ] || faults+=("left beside the hive: $leftovers")
writes=$(grep -c 'registry: cannot write .*user\.reg: File too large' "$WORK/velorn.log" || true)
[ "$writes" -ge 2 ] || faults+=("velorn said $writes times, not at the start and the close, that it cannot write the hive")
if [ "${#faults[@]}" -gt 0 ]; then
  echo "velorn's output:"
  cat "$WORK/velorn.log"
  printf '%s\n' "${faults[@]}"
  exit 1
fi
echo "the start and the close under the size limit left the hive as it was"
