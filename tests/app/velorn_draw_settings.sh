#!/usr/bin/env bash
# End-to-end run of the display settings dialog: velorn starts on the example result
# under a virtual X display; the keyboard opens "描画" > "設定(&T)...", turns to the page
# "コンタ図", picks "黒 -> 青 -> 白(&4)" and confirms. The contour bands, red and yellow
# before, must then be blue on the screen.
# Usage: velorn_draw_settings.sh <velorn executable> <example result>
# Exits 77 (skipped) when Xvfb, xdotool, import or python3 is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
example=$2

if outside_display; then
  require_tools Xvfb xdotool import python3
  new_work_folder
  cp "$example" "$work/"
  run_in_display "$velorn" "$work/$(basename "$example")"
  echo "passed"
  exit 0
fi

"$velorn" "$example" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(wait_window '^velorn - ')
sleep 2
screenshot "$WORK/before.ppm"

xdotool windowfocus --sync "$window"
xdotool key alt+d
sleep 0.7
xdotool key t
wait_window '^描画設定$' >/dev/null || { echo "the display settings dialog did not open"; exit 1; }
sleep 0.5
xdotool key ctrl+Tab ctrl+Tab
sleep 0.3
xdotool key alt+4
sleep 0.3
xdotool key Return
wait_window_gone '^描画設定$' || { echo "the dialog stayed open after 設定"; exit 1; }
sleep 0.5
screenshot "$WORK/after.ppm"

# Blue pixels (blue well above red and green) and red-to-yellow ones (red well above blue).
PYTHONPATH=$app_dir python3 - "$WORK/before.ppm" "$WORK/after.ppm" <<'PY'
import sys
from ppm import read_ppm

def counts(path):
    blue = warm = 0
    for r, g, b in read_ppm(path)[2]:
        if b > r + 60 and b > g + 60:
            blue += 1
        elif r > b + 60:
            warm += 1
    return blue, warm

before, after = counts(sys.argv[1]), counts(sys.argv[2])
print(f"before: {before[0]} blue, {before[1]} red or yellow; after: {after[0]} blue, {after[1]} red or yellow")
if before[1] < 20000 or before[0] > 1000:
    sys.exit("the first screen does not show the red-yellow scheme")
if after[0] < 20000 or after[1] > 1000:
    sys.exit("the screen does not show the blue scheme after 設定")
PY
close_by_sigterm
