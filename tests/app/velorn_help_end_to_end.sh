#!/usr/bin/env bash
# End-to-end run of the real program's help search: velorn starts under a virtual X
# display with a help folder in its settings; the Help menu's Search command opens the
# search dialog, a word is searched, the hit is clicked and shown, and the recording
# xdg-open first on PATH must receive that document's URL.
# Usage: velorn_help_end_to_end.sh <velorn executable>
# Exits 77 (skipped) when xvfb-run, xdotool or python3 is missing.
set -euo pipefail

velorn=$1

if [ "${2:-}" != "--inside" ]; then
  for tool in xvfb-run xdotool python3; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export HOME=$work XDG_CONFIG_HOME=$work/.config VELORN_REGISTRY=$work/user.reg WORK=$work
  export QT_QPA_PLATFORM=xcb

  # The help folder: an index and a document whose name holds a "#" and Japanese.
  help="$work/help/"
  mkdir -p "${help}guide"
  printf '<html><head><title>Contents</title></head><body><p>Start here.</p></body></html>\r\n' \
    >"${help}INDEX.HTM"
  printf '<meta charset="utf-8"><title>Isolines</title><p>Contour isolines of a result.</p>\r\n' \
    >"${help}guide/手順 #1.htm"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings]\r\n"Help"="%s"\r\n' \
    "$help" >"$VELORN_REGISTRY"

  # The desktop's opener records what it is given.
  mkdir "$work/bin"
  cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$@" > "$work/opened.part" && mv "$work/opened.part" "$work/opened.txt"
EOF
  chmod +x "$work/bin/xdg-open"
  export PATH="$work/bin:$PATH"

  xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$velorn" --inside
  python3 - "$work/opened.txt" "${help}guide/手順 #1.htm" <<'PY'
import sys
from urllib.parse import urlsplit, unquote

lines = open(sys.argv[1], encoding="utf-8").read().split()
if len(lines) != 1:
    sys.exit(f"xdg-open received {lines}")
url = urlsplit(lines[0])
path = unquote(url.path)
if url.scheme != "file" or path != sys.argv[2]:
    sys.exit(f"xdg-open received {lines[0]}, not the document {sys.argv[2]}")
print(f"opened {path}")
PY
  echo "passed"
  exit 0
fi

# Inside the virtual display.
wait_for_window() {
  local name=$1 id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "velorn ended early" >&2
      return 1
    fi
    sleep 0.2
  done
  echo "no window named $name appeared" >&2
  return 1
}

"$velorn" &
pid=$!
main=$(wait_for_window '^velorn')
xdotool windowfocus --sync "$main"
sleep 0.5
# Help menu, then "検索(&S)...".
xdotool key --window "$main" alt+h
sleep 0.5
xdotool key s
dialog=$(wait_for_window 'ヘルプドキュメント検索')
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 20 isolines
xdotool key Return
sleep 1
# The list starts at (8, 62) in the dialog, inside a 2-pixel border: the first topic.
xdotool mousemove --window "$dialog" 40 72 click 1
sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do
  [ -f "$WORK/opened.txt" ] && break
  sleep 0.2
done
xdotool key Escape
sleep 0.5
closed=yes
if xdotool search --onlyvisible --name 'ヘルプドキュメント検索' >/dev/null 2>&1; then
  closed=no
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "velorn ended with status $status after SIGTERM"
  exit 1
fi
if [ ! -f "$WORK/opened.txt" ]; then
  echo "no document was opened"
  exit 1
fi
if [ "$closed" != yes ]; then
  echo "Escape did not close the search dialog"
  exit 1
fi
