#!/usr/bin/env bash
# End-to-end runs of the real program on names that are not UTF-8, under a virtual X
# display. A settings folder named in Shift_JIS, given through VELORN_REGISTRY,
# XDG_CONFIG_HOME and HOME in turn: the hive there is read at the start (its recent list
# opens the example) and written back in place at the close. Then a command line whose
# byte E9 is no UTF-8, beside a file of the name Qt decodes it to: nothing is opened (the
# start-up box "無効なパラメータです。" appears instead), no property file is written and the
# recent list stays as it was. Nowhere does a name with a replacement character appear.
# Usage: velorn_names.sh <velorn executable> <example result>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
example=$2

if outside_display; then
  require_tools Xvfb xdotool
  new_work_folder
  cp "$example" "$work/"
  run_in_display "$velorn" "$work/$(basename "$example")"
  echo "passed"
  exit 0
fi

settings=$(printf '\220\335\222\350') # "設定" in Shift_JIS
replacement=$(printf '\357\277\275')  # U+FFFD in UTF-8
name=$(basename "$example" .qvd)

# A hive that restores the example at the start, at path (its folders made).
write_hive() {
  mkdir -p "$(dirname "$1")"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Project Quarn\velorn\1.0\Settings]' \
    '"Restore Last File"=dword:00000001' '' \
    '[HKEY_CURRENT_USER\Software\Project Quarn\velorn\1.0\Recent Files]' \
    "\"1\"=\"$example\"" >"$1"
}

# Fails when a name with a replacement character appeared anywhere in the work folder.
no_replaced_names() {
  local found
  found=$(find "$WORK" -name "*$replacement*")
  if [ -n "$found" ]; then
    echo "a name with a replacement character appeared after $1: $found"
    exit 1
  fi
}

for variable in VELORN_REGISTRY XDG_CONFIG_HOME HOME; do
  folder=$WORK/$variable$settings
  # The variables placing the hive before this one are unset.
  case $variable in
    VELORN_REGISTRY) hive=$folder/user.reg place=(VELORN_REGISTRY="$hive") ;;
    XDG_CONFIG_HOME) hive=$folder/velorn/user.reg place=(-u VELORN_REGISTRY XDG_CONFIG_HOME="$folder") ;;
    HOME) hive=$folder/.config/velorn/user.reg place=(-u VELORN_REGISTRY -u XDG_CONFIG_HOME HOME="$folder") ;;
  esac
  write_hive "$hive"
  env "${place[@]}" "$velorn" &
  pid=$!
  if ! wait_window "^velorn - $name\$" >/dev/null; then
    echo "the hive given through $variable was not read: the example did not open"
    kill -KILL "$pid"
    exit 1
  fi
  close_by_sigterm
  if ! grep -q '"Window Pos"=hex:' "$hive"; then
    echo "the close did not write the hive given through $variable in place"
    exit 1
  fi
  no_replaced_names "the run with $variable"
done

# The command line names r<E9>sult.qvd; r<U+FFFD>sult.qvd is a copy of the example.
cp "$example" "$WORK/r${replacement}sult.qvd"
rm -f "$VELORN_REGISTRY"
"$velorn" "$WORK/r$(printf '\351')sult.qvd" &
pid=$!
if ! wait_window '^velorn$' >/dev/null; then
  echo "no start-up box appeared for a command line that is not UTF-8"
  window_shown "^velorn - r" && echo "the file of the decoded name was opened"
  kill -KILL "$pid"
  exit 1
fi
close_by_sigterm
if [ -e "$WORK/r${replacement}sult.qvd.property" ]; then
  echo "a property file was written for the file of the decoded name"
  exit 1
fi
if grep -q 'sult\.qvd' "$VELORN_REGISTRY"; then
  echo "the file of the decoded name went into the recent list"
  exit 1
fi
rm "$WORK/r${replacement}sult.qvd"
no_replaced_names "the run on a command line that is not UTF-8"
