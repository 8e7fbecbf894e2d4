#!/usr/bin/env bash
# Installs what is missing, builds Velorn and starts it on the bundled example result.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DVELORN_BUILD_TESTS=OFF -DVELORN_BUILD_BENCH=OFF
cmake --build build --target velorn
exec ./build/app/velorn "$PWD/examples/plate-with-hole.qvd"
