#!/usr/bin/env bash
# End-to-end run of the options dialog in the real program under a virtual X display: the
# dialog opens from the Tools menu, keys change a format, the help folder and two
# switches, Enter in a box leaves the dialog open, "設定" confirms, and a SIGTERM closes
# the program, whose shut-down must write the confirmed values into the settings hive.
# Usage: options_end_to_end.sh <velorn executable>
# Exits 77 (skipped) when xvfb-run, xdotool or xwininfo is missing.
set -euo pipefail

velorn=$1

if [ "${2:-}" != "--inside" ]; then
  for tool in xvfb-run xdotool xwininfo; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export HOME=$work XDG_CONFIG_HOME=$work/.config VELORN_REGISTRY=$work/user.reg WORK=$work
  export QT_QPA_PLATFORM=xcb
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$velorn" --inside
  status=0
  for expected in '"Real Format"="0.00##"' '"Auto Save"=dword:00000000' \
                  '"Restore Window Status"=dword:00000000' "\"Help\"=\"$work/help/\""; do
    if ! grep -qF "$expected" "$VELORN_REGISTRY"; then
      echo "the settings hive lacks $expected"
      status=1
    fi
  done
  if [ "$status" -ne 0 ]; then
    cat "$VELORN_REGISTRY" 2>/dev/null || echo "(no hive written)"
    exit 1
  fi
  echo "passed"
  exit 0
fi

# Waits until a window named $1 (a regular expression) exists; prints its id.
wait_window() {
  for _ in $(seq 1 100); do
    if id=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "no window $1 appeared" >&2
  return 1
}

"$velorn" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
main=$(wait_window '^velorn - ')
sleep 1
xdotool windowfocus --sync "$main"
# ツール(&T), then オプション(&O)...
xdotool key alt+t
sleep 0.5
xdotool key o
wait_window '^オプション設定$' >/dev/null
sleep 0.5
# 実数フォーマット(&R): the box selects its text on focus, so typing replaces it; Enter
# must leave the dialog open.
xdotool key alt+r
xdotool type --delay 20 '0.00##'
xdotool key Return
# ヘルプディレクトリ(&H): a folder without its final "/".
xdotool key alt+h
xdotool type --delay 20 "$WORK/help"
xdotool key Return
sleep 0.3
if ! xdotool search --name '^オプション設定$' >/dev/null; then
  echo "Enter closed the options dialog"
  exit 1
fi
# The first and the last switch (on by default; a mnemonic clicks after a short delay),
# then "設定", the next in tab order.
xdotool key alt+w
sleep 0.3
xdotool key alt+l
sleep 0.3
xdotool key Tab space
sleep 0.5
if xdotool search --name '^オプション設定$' >/dev/null; then
  echo "the options dialog did not close on 設定"
  exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
trap - EXIT
if [ "$status" -ne 0 ]; then
  echo "velorn ended with status $status after SIGTERM"
  exit 1
fi
