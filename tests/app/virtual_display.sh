# The set-up shared by the end-to-end scripts, which source this file. Each script runs
# twice: first outside a virtual X display (the programs it needs checked, a fresh work
# folder for velorn's home and settings), then again inside the display, where it drives
# velorn.
#
#   outside_display          true on the first run, false inside the display
#   require_tools PROGRAM... exits 77 (skipped) when a program is not installed
#   new_work_folder          a fresh folder $work (kept when KEEP_WORK is set) with HOME,
#                            XDG_CONFIG_HOME and the settings hive VELORN_REGISTRY in it;
#                            exported as WORK for the run inside the display
#   run_in_display ARG...    runs the script again, with ARG..., inside a 1024x768 display
#                            of its own (with_display.sh)
#   wait_window PATTERN      prints the id of the first shown window whose name matches,
#                            waiting up to 20 s, and less when the velorn of $pid has ended
#   window_shown PATTERN     true while a shown window's name matches
#   wait_window_gone PATTERN waits up to 10 s until no shown window's name matches
#   close_by_sigterm         sends SIGTERM to the velorn of $pid and waits for it; exits 1
#                            unless it ended with status 0
#   screenshot FILE [WINDOW] the screen, or the window, as a PPM file of 8 bits a channel,
#                            which tests/app/ppm.py reads (PYTHONPATH=$app_dir)
# shellcheck shell=bash

# shellcheck disable=SC2034 # used by the scripts that source this file
app_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

outside_display() {
  [ -z "${VELORN_INSIDE_DISPLAY:-}" ]
}

require_tools() {
  local program
  for program in "$@"; do
    if ! command -v "$program" >/dev/null; then
      echo "skipped: $program is not installed"
      exit 77
    fi
  done
}

new_work_folder() {
  work=$(mktemp -d)
  trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
  export HOME=$work XDG_CONFIG_HOME=$work/.config VELORN_REGISTRY=$work/user.reg WORK=$work
  export QT_QPA_PLATFORM=xcb
}

run_in_display() {
  VELORN_INSIDE_DISPLAY=1 bash "$app_dir/with_display.sh" bash "$0" "$@"
}

wait_window() {
  local id
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
      echo "velorn ended before a window $1 appeared" >&2
      return 1
    fi
    sleep 0.2
  done
  echo "no window $1 appeared" >&2
  return 1
}

# Presses keys in the window, which gets the input focus first: a window just shown may
# not have it yet, and keys sent meanwhile would reach the window below.
press() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.3
  xdotool key --clearmodifiers "$@"
}

window_shown() {
  xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

wait_window_gone() {
  for _ in $(seq 1 50); do
    window_shown "$1" || return 0
    sleep 0.2
  done
  return 1
}

close_by_sigterm() {
  local status=0
  kill -TERM "$pid"
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "velorn ended with status $status after SIGTERM"
    exit 1
  fi
}

screenshot() {
  import -window "${2:-root}" -depth 8 "ppm:$1"
}
