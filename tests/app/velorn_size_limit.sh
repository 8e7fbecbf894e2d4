#!/usr/bin/env bash
# End-to-end run of velorn under a file-size limit (ulimit -f) below its settings hive's
# size, under a virtual X display. The hive, made here, holds another program's key large
# enough that no write of it fits, and lacks what a start writes. A write past the limit
# must fail as a write, never end the program: the start shows its window, a close after a
# change (the tool bar switched off) ends with status 0, the hive stays byte for byte as it
# was, no lock or temporary file is left beside it, and velorn says it cannot save the
# settings: on standard error for a close by SIGTERM, in a message box (a window titled
# just "velorn") for the quit command, closed by Enter.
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

# Starts velorn under the limit, its output in $WORK/velorn<run>.log, and switches the tool
# bar off; sets pid and window.
start_and_change() {
  (
    ulimit -f "$limit_kib"
    exec "$velorn" "$example"
  ) 2>"$WORK/velorn$1.log" &
  pid=$!
  if ! window=$(wait_window '^velorn - '); then
    echo "no window appeared under the size limit; velorn's output:"
    cat "$WORK/velorn$1.log"
    kill -KILL "$pid" 2>/dev/null || true
    exit 1
  fi
  xdotool windowfocus --sync "$window"
  xdotool key alt+v
  sleep 0.7
  xdotool key t
  sleep 0.5
}

start_and_change 1
close_by_sigterm
cat "$WORK/velorn1.log" >"$WORK/velorn.log"

start_and_change 2
xdotool key alt+f
sleep 0.7
xdotool key x
if ! box=$(wait_window '^velorn$'); then
  echo "the quit command showed no message; velorn's output:"
  cat "$WORK/velorn2.log"
  kill -KILL "$pid" 2>/dev/null || true
  exit 1
fi
press "$box" Return
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "velorn ended with status $status after the quit command"
  exit 1
fi
cat "$WORK/velorn2.log" >>"$WORK/velorn.log"

faults=()
cmp -s "$VELORN_REGISTRY" "$WORK/hive.before" || faults+=("the hive changed")
leftovers=$(find "$WORK" -maxdepth 1 -name 'user.reg?*')
[ -z "$leftovers" ] || faults+=("left beside the hive: $leftovers")
writes=$(grep -c 'registry: cannot write .*user\.reg: File too large' "$WORK/velorn.log" || true)
[ "$writes" -ge 4 ] || faults+=("velorn said $writes times, not at each start and close, that it cannot write the hive")
grep -q '設定を保存することができません。 cannot write .*user\.reg: File too large' "$WORK/velorn1.log" ||
  faults+=("the close by SIGTERM did not say on standard error that the settings were not saved")
if grep -q '設定を保存することができません' "$WORK/velorn2.log"; then
  faults+=("the quit command said on standard error, not in its message, that the settings were not saved")
fi
if [ "${#faults[@]}" -gt 0 ]; then
  echo "velorn's output:"
  cat "$WORK/velorn.log"
  printf '%s\n' "${faults[@]}"
  exit 1
fi
echo "the start and the close under the size limit left the hive as it was"
