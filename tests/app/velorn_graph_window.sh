#!/usr/bin/env bash
# End-to-end run of a graph window: velorn starts on the example result under a virtual X
# display; a drag with the mouse picks nodes, the keyboard opens "ツール" > "時系列図(&H)",
# and a window "変位 X 時系列図" with a drawn graph appears. Closing it (as a window
# manager would) gives the input focus back to the main window.
# Usage: velorn_graph_window.sh <velorn executable> <example result> <close_window.py>
# Exits 77 (skipped) when xvfb-run, xdotool, xwininfo or import is missing.
set -euo pipefail

velorn=$1
example=$2
closer=$3

if [ "${4:-}" != "--inside" ]; then
  for tool in xvfb-run xdotool xwininfo import python3; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  work=$(mktemp -d)
  trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
  export HOME=$work XDG_CONFIG_HOME=$work/.config VELORN_REGISTRY=$work/user.reg WORK=$work
  export QT_QPA_PLATFORM=xcb
  cp "$example" "$work/"
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$velorn" "$work/$(basename "$example")" "$closer" --inside
  echo "passed"
  exit 0
fi

"$velorn" "$example" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  xwininfo -root -tree | grep -q '"velorn - ' && break
  sleep 0.2
done
main=$(xdotool search --name '^velorn - ' | head -1)
[ -n "$main" ] || { echo "no velorn window appeared"; exit 1; }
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
for _ in $(seq 1 50); do
  xwininfo -root -tree | grep -q '"変位 X 時系列図"' && break
  sleep 0.2
done
graph=$(xdotool search --name '^変位 X 時系列図$' | head -1)
[ -n "$graph" ] || { echo "no graph window appeared"; xwininfo -root -tree | grep '"' ; exit 1; }
sleep 1
import -window "$graph" -depth 8 "ppm:$WORK/graph.ppm"

# The graph window shows a drawn graph: dark axes and text, coloured series.
python3 - "$WORK/graph.ppm" <<'PY'
import sys

data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
width, height = int(fields[1]), int(fields[2])
pixels = data[pos + 1:]
dark = coloured = 0
for i in range(0, len(pixels) - 2, 3):
    r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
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
for _ in $(seq 1 50); do
  xwininfo -root -tree | grep -q '"変位 X 時系列図"' || break
  sleep 0.2
done
if xwininfo -root -tree | grep -q '"変位 X 時系列図"'; then
  echo "the graph window did not close"
  exit 1
fi
sleep 0.5
focus=$(xdotool getwindowfocus)
if [ "$focus" != "$main" ]; then
  echo "the input focus is on window $focus, not on the main window $main"
  exit 1
fi
kill -0 "$pid" || { echo "velorn ended with the graph window"; exit 1; }
kill -TERM "$pid"
wait "$pid" || true
