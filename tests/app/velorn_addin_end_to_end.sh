#!/usr/bin/env bash
# End-to-end run of the real program with an add-in module: velorn starts under a virtual
# X display with the example module in its add-in folder, offers it, installs it after Yes,
# shows it in the アドイン menu and runs it from there; the module writes its CSV file beside
# the result. A SIGTERM then closes the program, which keeps the add-in in the hive.
# Usage: velorn_addin_end_to_end.sh <velorn executable> <pick-list module> <example result>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
# shellcheck source=tests/app/virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

velorn=$1
module=$2
example=$3

if outside_display; then
  require_tools Xvfb xdotool
  new_work_folder
  # The add-in folder is the folder "addin" beside the program: a copy of the program.
  mkdir -p "$work/prog/addin" "$work/data"
  cp "$velorn" "$work/prog/velorn"
  cp "$module" "${module%.so}.addin" "$work/prog/addin/"
  cp "$example" "$work/data/result.qvd"
  run_in_display "$work/prog/velorn" "$module" "$work/data/result.qvd"
  if ! grep -q 'Add-ins' "$VELORN_REGISTRY" || ! grep -qF "pick-list.so" "$VELORN_REGISTRY"; then
    echo "the settings hive does not hold the installed add-in:"
    cat "$VELORN_REGISTRY" 2>/dev/null || echo "(no hive written)"
    exit 1
  fi
  echo "passed"
  exit 0
fi

# Inside the virtual display.
result=$3
"$velorn" "$result" &
pid=$!

fail() {
  echo "$1"
  xdotool search --name '^velorn' getwindowname %@ 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  exit 1
}

# The installation question (Yes is the default button), then the outcome box.
question=$(wait_window '^velorn$') || fail "no installation question"
press "$question" Return
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name '^velorn$' 2>/dev/null | grep -qx "$question" || break
  sleep 0.1
done
outcome=$(wait_window '^velorn$') || fail "no installation outcome"
press "$outcome" Return

# The add-in menu (アドイン(&A)): the manager, then the installed module.
main=$(wait_window '^velorn - ') || fail "no main window"
sleep 1
press "$main" alt+a
sleep 0.5
press "$main" Down Return
csv="$result.picks.csv"
for _ in $(seq 1 50); do
  [ -f "$csv" ] && break
  sleep 0.2
done
[ -f "$csv" ] || fail "the add-in did not run: no $csv"
head -n 1 "$csv" | grep -qx 'step,item,kind,object' || fail "unexpected CSV: $(cat "$csv")"
sed -n 2p "$csv" | grep -Eqx '[0-9]+,[0-9]+,0,' || fail "unexpected CSV row: $(cat "$csv")"
echo "the add-in wrote: $(tr '\n' ' ' < "$csv")"

close_by_sigterm
