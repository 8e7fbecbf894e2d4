#!/usr/bin/env bash
# End-to-end run of a graph window: velorn starts on the example result under a virtual X
# display; a drag with the mouse picks nodes, the keyboard opens "ツール" > "時系列図(&H)",
# and a window "変位 X 時系列図" with a drawn graph appears. Closing it (as a window
# manager would) gives the input focus back to the main window.
# Usage: velorn_graph_window.sh <velorn executable> <example result> <close_window.py>
# Exits 77 (skipped) when Xvfb, xdotool, import or python3 is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
example=$2
closer=$3

if outside_display; then
  require_tools Xvfb xdotool import python3
  new_work_folder
  cp "$example" "$work/"
  run_in_display "$velorn" "$work/$(basename "$example")" "$closer"
  echo "passed"
  exit 0
fi

"$velorn" "$example" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
main=$(wait_window '^velorn - ') || exit 1
sleep 2
eval "$(xdotool getwindowgeometry --shell "$main")"

# A band over the plate below its hole picks the nodes inside it.
xdotool mousemove $((X + 260)) $((Y + 430)) mousedown 1
xdotool mousemove $((X + 300)) $((Y + 450))
xdotool mousemove $((X + 340)) $((Y + 470)) mouseup 1
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key alt+t
sleep 0.7
xdotool key h
graph=$(wait_window '^変位 X 時系列図$') || { echo "no graph window appeared"; exit 1; }
sleep 1
screenshot "$WORK/graph.ppm" "$graph"

# The graph window shows a drawn graph: dark axes and text, coloured series.
PYTHONPATH=$app_dir python3 - "$WORK/graph.ppm" <<'PY'
import sys
from ppm import read_ppm

width, height, pixels = read_ppm(sys.argv[1])
dark = coloured = 0
for r, g, b in pixels:
    if max(r, g, b) < 60:
        dark += 1
    elif max(r, g, b) - min(r, g, b) > 80:
        coloured += 1
print(f"graph window {width}x{height}: {dark} dark, {coloured} coloured pixels")
if width < 200 or height < 150 or dark < 500 or coloured < 100:
    sys.exit("the graph window shows no graph")
PY

# A click on the graph gives it the focus; the pointer then rests outside every window.
eval "$(xdotool getwindowgeometry --shell "$graph")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool mousemove 1 1
sleep 0.3
[ "$(xdotool getwindowfocus)" = "$graph" ] || { echo "the graph window did not take the focus"; exit 1; }
python3 "$closer" "$graph"
wait_window_gone '^変位 X 時系列図$' || { echo "the graph window did not close"; exit 1; }
sleep 0.5
focus=$(xdotool getwindowfocus)
if [ "$focus" != "$main" ]; then
  echo "the input focus is on window $focus, not on the main window $main"
  exit 1
fi
kill -0 "$pid" || { echo "velorn ended with the graph window"; exit 1; }
close_by_sigterm
