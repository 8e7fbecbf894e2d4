#!/usr/bin/env bash
# End-to-end runs of velorn whose settings cannot be saved, under a virtual X display, for
# two causes: a file-size limit (ulimit -f) below the hive's size, and a folder where the
# hive's lock would go. The hive, made here, holds another program's key large enough that
# no write of it fits under the limit, and lacks what a start writes. A failed write never
# ends the program: the start shows its window, a close after a change (the tool bar
# switched off) ends with status 0, the hive stays byte for byte as it was, nothing is left
# beside it, and velorn says once, in Japanese, that it cannot save the settings, with the
# file and the reason: on standard error for a close by SIGTERM, in a message box (a
# window titled just "velorn") for the quit command, closed by Enter, and then not on
# standard error. What the start could not write is said by the close, not before.
# Usage: velorn_unsaved.sh <velorn executable> <example result>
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

# Starts velorn, under the size limit for the cause "size", its output in
# $WORK/velorn-<cause><run>.log, and switches the tool bar off; sets pid and window.
start_and_change() {
  (
    [ "$1" != size ] || ulimit -f "$limit_kib"
    exec "$velorn" "$example"
  ) 2>"$WORK/velorn-$1$2.log" &
  pid=$!
  if ! window=$(wait_window '^velorn - '); then
    echo "no window appeared ($1); velorn's output:"
    cat "$WORK/velorn-$1$2.log"
    kill -KILL "$pid" 2>/dev/null || true
    exit 1
  fi
  xdotool windowfocus --sync "$window"
  xdotool key alt+v
  sleep 0.7
  xdotool key t
  sleep 0.5
}

faults=()
# What the program says of each cause: the file on its own line, then why.
declare -A told=(
  [size]="設定を保存することができません。 $VELORN_REGISTRY 設定ファイルに書き込むことができません。 File too large"
  [lock]="設定を保存することができません。 $VELORN_REGISTRY.lock 設定ファイルのロックの名前が、フォルダに使われています。 Is a directory"
)
# The file whose call failed.
declare -A failed=([size]="$VELORN_REGISTRY" [lock]="$VELORN_REGISTRY.lock")
for cause in size lock; do
  [ "$cause" != lock ] || mkdir "$VELORN_REGISTRY.lock"

  start_and_change "$cause" 1
  close_by_sigterm

  start_and_change "$cause" 2
  xdotool key alt+f
  sleep 0.7
  xdotool key x
  if ! box=$(wait_window '^velorn$'); then
    echo "the quit command showed no message ($cause); velorn's output:"
    cat "$WORK/velorn-${cause}2.log"
    kill -KILL "$pid" 2>/dev/null || true
    exit 1
  fi
  press "$box" Return
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || faults+=("velorn ended with status $status after the quit command ($cause)")

  [ "$cause" != lock ] || rmdir "$VELORN_REGISTRY.lock"
  cmp -s "$VELORN_REGISTRY" "$WORK/hive.before" || faults+=("the hive changed ($cause)")
  leftovers=$(find "$WORK" -maxdepth 1 -name 'user.reg?*')
  [ -z "$leftovers" ] || faults+=("left beside the hive ($cause): $leftovers")
  said=$(grep -cF "velorn: ${told[$cause]}" "$WORK/velorn-${cause}1.log" || true)
  [ "$said" -eq 1 ] ||
    faults+=("the close by SIGTERM said $said times on standard error, not once, that the settings were not saved ($cause)")
  # The start's failed writes are left to the close: nothing else names the file.
  for run in 1 2; do
    others=$(grep -F "${failed[$cause]}" "$WORK/velorn-$cause$run.log" | grep -vcF "velorn: ${told[$cause]}" || true)
    [ "$others" -eq 0 ] || faults+=("start $run said $others more lines of the failure on standard error ($cause)")
  done
  if grep -q '設定を保存することができません' "$WORK/velorn-${cause}2.log"; then
    faults+=("the quit command said on standard error, not only in its message, that the settings were not saved ($cause)")
  fi
done
if [ "${#faults[@]}" -gt 0 ]; then
  for log in "$WORK"/velorn-*.log; do
    echo "$log:"
    cat "$log"
  done
  printf '%s\n' "${faults[@]}"
  exit 1
fi
echo "starts and closes that could not save left the hive as it was and said so once"
