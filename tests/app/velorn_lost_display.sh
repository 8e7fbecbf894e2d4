#!/usr/bin/env bash
# End-to-end run of an end without the display: velorn starts on the example result under
# a virtual X display; the menu switches the tool bar off, the Down key shows the second
# step and the version dialog is opened; then the X server is killed under the program.
# Qt ends the program with status 1, and what a close saves must be saved all the same:
# the settings hive with the tool bar off and the result first in the recent list, and the
# result's property file at the second step.
# Usage: velorn_lost_display.sh <velorn executable> <example result>
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
example=$2

require_tools Xvfb xdotool python3
new_work_folder
cp "$example" "$work/"
example="$work/$(basename "$example")"

# A server of this script's own, since it is killed on purpose (with_display.sh would take
# its loss for a failed set-up and run the command again).
server=
pid=
trap 'kill -KILL $pid $server 2>/dev/null || true; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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

"$velorn" "$example" 2>"$work/velorn.log" &
pid=$!
window=$(wait_window '^velorn - ')
xdotool windowfocus --sync "$window"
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

kill -KILL "$server"
wait "$server" 2>/dev/null || true
server=
status=0
wait "$pid" || status=$?
pid=
# In the sanitizer build a report ends the program with status 1 too: it is looked for.
if [ "$status" -ne 1 ] || grep -q 'Sanitizer' "$work/velorn.log"; then
  cat "$work/velorn.log"
  echo "velorn ended with status $status when its display went; 1 was expected, without a report"
  exit 1
fi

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
echo "passed"
