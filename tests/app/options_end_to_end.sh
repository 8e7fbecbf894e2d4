#!/usr/bin/env bash
# End-to-end runs of the options dialog in the real program under a virtual X display, on
# a fresh settings hive. First the dialog opens from the Tools menu and "設定" confirms it
# unchanged: the shut-down writes none of the dialog's values. Then keys
# change a format, the help folder and two switches, Enter in a box leaves the dialog
# open, "設定" confirms, and a SIGTERM closes the program, whose shut-down must write the
# confirmed values into the settings hive.
# Usage: options_end_to_end.sh <velorn executable>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
scenario=${2:-}

if outside_display; then
  require_tools Xvfb xdotool
  new_work_folder
  run_in_display "$velorn" unchanged
  for name in '"Font-' '"Line-' '"Real Format"' '"Help"' '"Auto Save"' '"Auto Install"' \
              '"Restore Last File"' '"Restore Window Status"'; do
    if grep -qF "$name" "$VELORN_REGISTRY"; then
      echo "options confirmed unchanged wrote $name into the settings hive"
      cat "$VELORN_REGISTRY"
      exit 1
    fi
  done
  run_in_display "$velorn" changed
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
if [ "$scenario" = unchanged ]; then
  # "設定" at once: the tab order runs from 実数フォーマット(&R) over the help folder, its
  # button and the four switches to it.
  xdotool key alt+r
  sleep 0.3
  xdotool key Tab Tab Tab Tab Tab Tab Tab space
  if ! wait_window_gone '^オプション設定$'; then
    echo "the options dialog did not close on 設定"
    exit 1
  fi
  close_by_sigterm
  trap - EXIT
  exit 0
fi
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
if ! window_shown '^オプション設定$'; then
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
if ! wait_window_gone '^オプション設定$'; then
  echo "the options dialog did not close on 設定"
  exit 1
fi
close_by_sigterm
trap - EXIT
