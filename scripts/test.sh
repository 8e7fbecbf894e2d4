#!/usr/bin/env bash
# Installs what is missing, builds Velorn with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
# A real printer queue for the print tests, stopped again when the run ends.
trap 'bash scripts/cups-test-queue.sh stop' EXIT
bash scripts/cups-test-queue.sh start
ctest --test-dir build --output-on-failure -j "$(nproc)"
