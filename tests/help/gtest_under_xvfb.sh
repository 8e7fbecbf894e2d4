#!/usr/bin/env bash
# Runs the named GoogleTest cases of a test program under a virtual X display (platform
# xcb instead of off-screen), without a window manager or with the one named ("openbox",
# tests/app/with_openbox.sh). Fails when a case was skipped rather than run.
# Usage: gtest_under_xvfb.sh <test program> <gtest filter> [none|openbox]
# Exits 77 (skipped) when Xvfb, xdpyinfo or the window manager is missing.
set -uo pipefail

program=$1
filter=$2
app=$(dirname "$0")/../app
manager=()
case "${3:-none}" in
  none) ;;
  openbox) manager=(bash "$app/with_openbox.sh") ;;
  *) echo "unknown window manager $3"; exit 2 ;;
esac
output=$(bash "$app/with_display.sh" "${manager[@]}" env VELORN_TEST_PLATFORM=xcb \
  VELORN_TEST_WINDOW_MANAGER="${3:-none}" \
  "$program" --gtest_filter="$filter" 2>&1)
status=$?
echo "$output"
if [ "$status" -ne 0 ]; then
  exit "$status"
fi
if grep -q '\[  SKIPPED \]' <<<"$output" || ! grep -q '\[  PASSED  \] [1-9]' <<<"$output"; then
  echo "the cases did not run under the display"
  exit 1
fi
