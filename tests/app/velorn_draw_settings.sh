#!/usr/bin/env bash
# End-to-end run of the display settings dialog: velorn starts on the example result
# under a virtual X display; the keyboard opens "描画" > "設定(&T)...", turns to the page
# "コンタ図", picks "黒 -> 青 -> 白(&4)" and confirms. The contour bands, red and yellow
# before, must then be blue on the screen.
# Usage: velorn_draw_settings.sh <velorn executable> <example result>
# Exits 77 (skipped) when xvfb-run, xdotool, xwininfo or import is missing.
set -euo pipefail

velorn=$1
example=$2

if [ "${3:-}" != "--inside" ]; then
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
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$velorn" "$work/$(basename "$example")" --inside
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
window=$(xdotool search --name '^velorn - ' | head -1)
[ -n "$window" ] || { echo "no velorn window appeared"; exit 1; }
sleep 2
import -window root -depth 8 "ppm:$WORK/before.ppm"

xdotool windowfocus --sync "$window"
xdotool key alt+d
sleep 0.7
xdotool key t
for _ in $(seq 1 50); do
  xwininfo -root -tree | grep -q '"描画設定"' && break
  sleep 0.2
done
xwininfo -root -tree | grep -q '"描画設定"' || { echo "the display settings dialog did not open"; exit 1; }
sleep 0.5
xdotool key ctrl+Tab ctrl+Tab
sleep 0.3
xdotool key alt+4
sleep 0.3
xdotool key Return
sleep 1.5
if xwininfo -root -tree | grep -q '"描画設定"'; then
  echo "the dialog stayed open after 設定"
  exit 1
fi
import -window root -depth 8 "ppm:$WORK/after.ppm"

# Blue pixels (blue well above red and green) and red-to-yellow ones (red well above blue).
python3 - "$WORK/before.ppm" "$WORK/after.ppm" <<'PY'
import sys

def counts(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if int(fields[3]) != 255:
        sys.exit(f"{path}: not 8 bits per channel")
    pixels = data[pos + 1:]
    blue = warm = 0
    for i in range(0, len(pixels) - 2, 3):
        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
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
kill -TERM "$pid"
wait "$pid" || true
