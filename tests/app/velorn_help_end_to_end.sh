#!/usr/bin/env bash
# End-to-end run of the real program's help search: velorn starts under a virtual X
# display with a help folder in its settings; the Help menu's Search command opens the
# search dialog, a word is searched, the hit is clicked and shown, and the recording
# xdg-open first on PATH must receive that document's URL.
# Usage: velorn_help_end_to_end.sh <velorn executable>
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1

if outside_display; then
  require_tools Xvfb xdotool python3
  new_work_folder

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

  run_in_display "$velorn"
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
"$velorn" &
pid=$!
main=$(wait_window '^velorn')
xdotool windowfocus --sync "$main"
sleep 0.5
# Help menu, then "検索(&S)...".
xdotool key --window "$main" alt+h
sleep 0.5
xdotool key s
dialog=$(wait_window 'ヘルプドキュメント検索')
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
if window_shown 'ヘルプドキュメント検索'; then
  closed=no
fi
close_by_sigterm
if [ ! -f "$WORK/opened.txt" ]; then
  echo "no document was opened"
  exit 1
fi
if [ "$closed" != yes ]; then
  echo "Escape did not close the search dialog"
  exit 1
fi
