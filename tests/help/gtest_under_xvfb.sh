#!/usr/bin/env bash
# Runs the named GoogleTest cases of a test program under a virtual X display (platform
# xcb instead of off-screen). Fails when a case was skipped rather than run.
# Usage: gtest_under_xvfb.sh <test program> <gtest filter>
# Exits 77 (skipped) when xvfb-run is missing.
set -uo pipefail

program=$1
filter=$2
if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is not installed"
  exit 77
fi
output=$(xvfb-run -a -s "-screen 0 1024x768x24" env VELORN_TEST_PLATFORM=xcb \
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
