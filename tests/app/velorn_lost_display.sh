#!/usr/bin/env bash
# End-to-end runs of an end without the display: velorn runs under a virtual X display and
# the X server is killed under it. Qt ends the program with status 1, and what a close
# saves must be saved all the same.
# - On the example result, the menu switches the tool bar off, the Down key shows the
#   second step and the version dialog is opened: the hive must hold the tool bar off and
#   the result first in the recent list, and the property file the second step.
# - During a slide show, and during its movie export of a result of many steps made here,
#   the property file must be the one a SIGTERM in the same state leaves: the show ended,
#   with the contour settings of before it and the step "SS Restore Step" gives. No movie,
#   nor a part of one, is left.
# Usage: velorn_lost_display.sh <velorn executable> <example result>
# Exits 77 (skipped) when Xvfb, xdotool, import or python3 is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
example=$2

require_tools Xvfb xdotool import python3
new_work_folder

# Servers of this script's own, since they are killed on purpose (with_display.sh would
# take the loss for a failed set-up and run the command again).
server=
pid=
trap 'kill -KILL $pid $server 2>/dev/null || true; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

start_server() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start; its log:"
    cat "$work/xvfb.log"
    exit 1
  fi
  DISPLAY=":$(tr -d '\n' <"$work/display")"
  export DISPLAY
}

# Starts velorn on the result $1 with the settings hive $2 under a new server, and focuses
# its main window ($window).
start_velorn() {
  start_server
  VELORN_REGISTRY=$2 "$velorn" "$1" 2>"$work/velorn.log" &
  pid=$!
  window=$(wait_window '^velorn - ') || {
    echo "velorn's output:"
    cat "$work/velorn.log"
    echo "the display server's log:"
    cat "$work/xvfb.log"
    exit 1
  }
  xdotool windowfocus --sync "$window"
}

# Ended as $1 says: "lost" stops the server under velorn, which must then end with status
# 1; "signal" sends SIGTERM, after which it must end with status 0. The server is stopped
# by SIGTERM, never SIGKILL: it closes velorn's connection all the same, and removes its
# socket, which a server killed outright leaves for the next server of its number, whose
# first clients then now and then cannot connect. Either way without a
# sanitizer report (in the sanitizer build a report ends the program with status 1 too).
end_velorn() {
  local expected=0 status=0
  if [ "$1" = lost ]; then
    expected=1
    kill -TERM "$server"
    wait "$server" 2>/dev/null || true
    server=
    wait "$pid" || status=$?
  else
    kill -TERM "$pid"
    wait "$pid" || status=$?
    kill "$server"
    wait "$server" 2>/dev/null || true
    server=
  fi
  pid=
  if [ "$status" -ne "$expected" ] || grep -q 'Sanitizer' "$work/velorn.log"; then
    cat "$work/velorn.log"
    echo "velorn ended ($1) with status $status; $expected was expected, without a report"
    exit 1
  fi
}

# The end without the display in the middle of an ordinary session.
cp "$example" "$work/"
example="$work/$(basename "$example")"
start_velorn "$example" "$VELORN_REGISTRY"
xdotool key alt+v
sleep 0.7
xdotool key t
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key alt+h
sleep 0.7
xdotool key a
# The dialog shows once every key before it has been handled.
wait_window '^バージョン情報$' >/dev/null || { echo "the version dialog did not open"; exit 1; }
end_velorn lost

python3 - "$app_dir/../support/tools/read_hive.py" "$VELORN_REGISTRY" "$example" <<'PY'
import json
import subprocess
import sys
import xml.etree.ElementTree as ET

reader, hive, result = sys.argv[1:]
run = subprocess.run([sys.executable, reader, hive], capture_output=True, text=True)
if run.returncode != 0:
    sys.exit("the hive does not read: " + run.stdout + run.stderr)
keys = json.loads(run.stdout)
product = "HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0"
settings = {name: value for name, _, value in keys.get(product + "\\Settings", [])}
recent = {name: value for name, _, value in keys.get(product + "\\Recent Files", [])}
faults = []
if settings.get("Toolbar") != 0:
    faults.append(f"Toolbar is {settings.get('Toolbar')!r}, not 0")
if "Window Pos" not in settings:
    faults.append("the window placement is missing")
if recent.get("1") != result:
    faults.append(f"the first recent file is {recent.get('1')!r}")
try:
    raw = open(result + ".property", "rb").read().decode("cp932")
    root = ET.fromstring(raw[raw.index("?>") + 2:])
    if root.findtext("currentstep") != "1":
        faults.append(f"the property file keeps step {root.findtext('currentstep')!r}, not 1")
except (OSError, ValueError, ET.ParseError) as error:
    faults.append(f"no property file: {error}")
if faults:
    print(open(hive, encoding="utf-8").read())
    sys.exit("; ".join(faults))
print("the hive and the property file hold the session")
PY

# Clicks the movie export, the last button of the slide-show tool bar, which is then the
# only band at the top of the window: the rightmost pixels of the band's row that are not
# of the band's own colour.
click_export() {
  screenshot "$work/band.ppm" "$window"
  local x y
  read -r x y < <(PYTHONPATH=$app_dir python3 - "$work/band.ppm" <<'PY'
import sys
from ppm import read_ppm

width, height, pixels = read_ppm(sys.argv[1])
band = pixels[12 * width + width - 3]
marked = [(x, y) for y in range(3, 27) for x in range(width)
          if sum(abs(a - b) for a, b in zip(pixels[y * width + x], band)) > 90]
if not marked:
    sys.exit("the slide-show tool bar shows no button")
right = max(x for x, _ in marked)
rows = [y for x, y in marked if x > right - 16]
print(right - 6, (min(rows) + max(rows)) // 2)
PY
  )
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

# Brings velorn into the state $1 on a copy of the result $2 in the folder $work/$1-$4, with
# "SS Restore Step" $3 (0 or 1), and ends it as $4 says (see end_velorn). The state: the
# result shows step 3; a show starts at the first step (over the range of all steps, in 5
# bands) and shows step 2; with "export", its movie export of Motion JPEG frames then runs.
run_in_state() {
  local folder="$work/$1-$4"
  local result
  result="$folder/$(basename "$2")"
  mkdir "$folder"
  cp "$2" "$result"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings]\r\n"SS Interval"=dword:000001f4\r\n"SS At First"=dword:00000001\r\n"SS Restore Step"=dword:%08x\r\n"SS Automatic Contour Value"=dword:00000001\r\n"SS Contour Divide"=dword:00000005\r\n\r\n[HKEY_CURRENT_USER\\Software\\Project Quarn\\AVI Compressor]\r\n"Target"=dword:47504a4d\r\n' \
    "$3" >"$folder.reg"
  start_velorn "$result" "$folder.reg"
  xdotool key Down
  sleep 0.3
  xdotool key Down
  sleep 0.3
  xdotool key F6
  wait_window '\[スライドショー\]$' >/dev/null || { echo "no slide show began"; exit 1; }
  xdotool key Down
  sleep 0.3
  if [ "$1" = export ]; then
    click_export
    local dialog
    dialog=$(wait_window '^ビデオ圧縮オプション$') || { echo "the compressor dialog did not open"; exit 1; }
    press "$dialog" Return
    dialog=$(wait_window '^名前を付けて保存$') || { echo "the save dialog did not open"; exit 1; }
    press "$dialog" Return
    wait_window '^velorn$' >/dev/null || { echo "the movie's progress window did not open"; exit 1; }
  fi
  end_velorn "$4"
}

# The state $1 on the result $2 with "SS Restore Step" $3, ended by SIGTERM and by the
# loss of the display: both leave the same property file, which holds step $4 and the
# automatic contour range of before the show, and neither leaves a movie file.
compare_ends() {
  run_in_state "$1" "$2" "$3" signal
  run_in_state "$1" "$2" "$3" lost
  local name
  name="$(basename "$2").property"
  if [ -n "$(find "$work/$1-signal" "$work/$1-lost" -iname '*.avi*')" ]; then
    ls -la "$work/$1-signal" "$work/$1-lost"
    echo "$1: a movie file is left"
    exit 1
  fi
  python3 - "$work/$1-signal/$name" "$work/$1-lost/$name" "$4" <<'PY'
import difflib
import sys
import xml.etree.ElementTree as ET

by_signal, by_loss, step = sys.argv[1:]
texts = [open(path, "rb").read().decode("cp932") for path in (by_signal, by_loss)]
if texts[0] != texts[1]:
    sys.stdout.writelines(difflib.unified_diff(texts[0].splitlines(True), texts[1].splitlines(True),
                                               "after SIGTERM", "after the display was lost"))
    sys.exit("the property files differ")
root = ET.fromstring(texts[0][texts[0].index("?>") + 2:])
if root.findtext("currentstep") != step:
    sys.exit(f"the property files keep step {root.findtext('currentstep')!r}, not {step}")
if root.findtext("contour/values/automatic") != "True":
    sys.exit("the property files keep the show's fixed contour range")
PY
  echo "$1: the property file after the display was lost is the one after SIGTERM"
}

# A result of 3000 steps of two triangles, so that its movie is still being written when
# the run ends.
python3 - "$work/steps.qvd" <<'PY'
import struct
import sys


def text(value):
    data = value.encode("cp932")
    return struct.pack("<i", len(data)) + data


out = bytearray(b"QVD10" + struct.pack("<i", 100) + text("steps"))
items = [("DX", -1, 1), ("DY", -1, 2), ("Stress", -1, 0)]
out += struct.pack("<i", len(items))
for name, group, flags in items:
    out += text(name) + struct.pack("<ii", group, flags)
out += struct.pack("<ii", 4, 2) + struct.pack("<8d", 0, 0, 10, 0, 10, 10, 0, 10)
for element in ((1, 2, 3), (1, 3, 4)):
    out += struct.pack("<4i", 3, *element)
out += struct.pack("<4i", 0, 0, 0, 0)
for step in range(3000):
    k = (step % 10 + 1) / 10
    out += struct.pack("<d", step + 1) + text("") + struct.pack("<2i", 0, 0)
    for values in ((0, k, k, 0), (0, 0, k, k), (0, k, 2 * k, 3 * k)):
        out += struct.pack("<i4d", 4, *values)
open(sys.argv[1], "wb").write(out)
PY

compare_ends show "$example" 1 2
compare_ends export "$work/steps.qvd" 0 1
echo "passed"
