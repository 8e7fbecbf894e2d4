#!/usr/bin/env bash
# Runs the named GoogleTest cases of a test program under a virtual X display (platform
# xcb instead of off-screen). Fails when a case was skipped rather than run.
# Usage: gtest_under_xvfb.sh <test program> <gtest filter>
# Exits 77 (skipped) when Xvfb or xdpyinfo is missing (with_display.sh).
set -uo pipefail

program=$1
filter=$2
output=$(bash "$(dirname "$0")/../app/with_display.sh" env VELORN_TEST_PLATFORM=xcb \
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
