#!/bin/sh
# Builds everything and runs every test (unit, headless, terminal, DOSBox).
set -e
cd "$(dirname "$0")/.."
build="${SYSSWAP_BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
