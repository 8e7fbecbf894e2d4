#!/usr/bin/env bash
# End-to-end run of the real program: velorn starts on the example result under a virtual
# X display, its window must show contour colours, and a SIGTERM must close it through the
# normal close handling, which writes the settings hive. Then a SIGTERM while a start-up
# message box is open must end the program too, and two signals at once end it at once.
# Last, a SIGTERM while "レイアウトの保存" asks counts as No: no property file is written.
# Usage: velorn_end_to_end.sh <velorn executable> <example result>
# Exits 77 (skipped) when Xvfb, xdotool, import or python3 is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
example=$2

if outside_display; then
  require_tools Xvfb xdotool import python3
  new_work_folder
  # A copy, so the property file written at the close stays out of the source tree; in a
  # folder whose name holds a blank, so the command line must be taken whole.
  mkdir "$work/my results"
  cp "$example" "$work/my results/"
  example="$work/my results/$(basename "$example")"
  run_in_display "$velorn" "$example"
  # The close stored the settings and the recent list with the example in it.
  if ! grep -q 'Recent Files' "$VELORN_REGISTRY" || ! grep -qF "\"1\"=\"$example\"" "$VELORN_REGISTRY"; then
    echo "the settings hive does not hold the recent list:"
    cat "$VELORN_REGISTRY" 2>/dev/null || echo "(no hive written)"
    exit 1
  fi
  echo "passed"
  exit 0
fi

# Inside the virtual display. The path arrives split at its blank, as two arguments that
# the program joins again.
"$velorn" "${example%% *}" "${example#* }" &
pid=$!
wait_window '^velorn - ' >/dev/null || { kill "$pid" 2>/dev/null; exit 1; }

# Contour bands: a large area of strongly coloured (not grey) pixels. The screen is looked
# at until they show, for a minute at most (a slow build under a loaded machine paints late).
bands_shown() {
  PYTHONPATH=$app_dir python3 - "$1" <<'PY'
import sys
from ppm import read_ppm

width, height, pixels = read_ppm(sys.argv[1])
coloured = 0
hues = set()
for r, g, b in pixels:
    if max(r, g, b) - min(r, g, b) > 60:
        coloured += 1
        hues.add((r >> 5, g >> 5, b >> 5))
print(f"{coloured} coloured pixels in {len(hues)} colour cells on a {width}x{height} screen")
if coloured < 20000 or len(hues) < 5:
    sys.exit("the screen shows no contour bands")
PY
}
shown=no
for _ in $(seq 1 60); do
  screenshot "$WORK/screen.ppm"
  if bands_shown "$WORK/screen.ppm" >"$WORK/bands.txt" 2>&1; then
    shown=yes
    break
  fi
  sleep 1
done
cat "$WORK/bands.txt"
close_by_sigterm
[ "$shown" = yes ] || exit 1

# Starts velorn on a missing file, which opens the start-up box "無効なパラメータです。"
# (a window titled just "velorn") before the main window shows; sets box_pid.
start_with_box() {
  "$velorn" "$WORK/missing.qvd" &
  box_pid=$!
  if ! pid=$box_pid wait_window '^velorn$' >/dev/null; then
    echo "no start-up box appeared"
    kill -KILL "$box_pid"
    exit 1
  fi
}

# Waits up to ten seconds for velorn to end; sets box_status.
wait_for_end() {
  for _ in $(seq 1 50); do
    if ! kill -0 "$box_pid" 2>/dev/null; then
      box_status=0
      wait "$box_pid" || box_status=$?
      return 0
    fi
    sleep 0.2
  done
  echo "velorn did not end after $1"
  kill -KILL "$box_pid"
  exit 1
}

# A SIGTERM while the box is open: the program ends and its window never shows; the
# settings loaded at the start are stored as a close stores them.
export VELORN_REGISTRY=$WORK/box.reg
start_with_box
kill -TERM "$box_pid"
wait_for_end "a SIGTERM during the start-up box"
if [ "$box_status" -ne 0 ]; then
  echo "velorn ended with status $box_status after a SIGTERM during the start-up box"
  exit 1
fi
if ! grep -q '"Window Pos"=hex:' "$VELORN_REGISTRY"; then
  echo "the close after the signal did not store the settings"
  exit 1
fi

# Two signals at once (delivered together after a stop): the second ends it at once.
start_with_box
kill -STOP "$box_pid"
kill -INT "$box_pid"
kill -TERM "$box_pid"
kill -CONT "$box_pid"
wait_for_end "two signals"
if [ "$box_status" -ne 143 ] && [ "$box_status" -ne 130 ]; then
  echo "velorn ended with status $box_status after two signals"
  exit 1
fi

# A SIGTERM while the question of "レイアウトの保存" is open ends the program as if No was
# answered: with auto-save off, no property file is written.
export VELORN_REGISTRY=$WORK/question.reg
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings]\r\n"Auto Save"=dword:00000000\r\n' \
  >"$VELORN_REGISTRY"
mkdir "$WORK/question"
cp "$example" "$WORK/question/result.qvd"
"$velorn" "$WORK/question/result.qvd" &
box_pid=$!
if ! main=$(pid=$box_pid wait_window '^velorn - '); then
  kill -KILL "$box_pid"
  exit 1
fi
xdotool windowfocus --sync "$main"
sleep 0.5
xdotool key ctrl+s
if ! pid=$box_pid wait_window '^velorn$' >/dev/null; then
  echo "the question of レイアウトの保存 did not appear"
  kill -KILL "$box_pid"
  exit 1
fi
kill -TERM "$box_pid"
wait_for_end "a SIGTERM during the question of レイアウトの保存"
if [ "$box_status" -ne 0 ]; then
  echo "velorn ended with status $box_status after a SIGTERM during the question"
  exit 1
fi
if [ -e "$WORK/question/result.qvd.property" ]; then
  echo "a SIGTERM during the question of レイアウトの保存 wrote the property file"
  exit 1
fi
