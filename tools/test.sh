#!/bin/sh
# Builds everything and runs every test (unit, headless, terminal, DOSBox, the release); then all
# of them but the DOS ones (16-bit code no sanitizer sees) and the release's (made from the normal
# build) again in a build with AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz
# target for a few seconds from its seeds.
set -e
cd "$(dirname "$0")/.."
build="${SYSSWAP_BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSYSSWAP_TESTS_REQUIRED=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

sanitized="${SYSSWAP_SANITIZE_BUILD_DIR:-build-asan}"
cmake -S . -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSYSSWAP_SANITIZE=ON \
  -DSYSSWAP_TESTS_REQUIRED=ON >/dev/null
cmake --build "$sanitized" -j"$(nproc)"
ctest --test-dir "$sanitized" --output-on-failure -j"$(nproc)" -E '^(dos|freedos|release)'

tools/fuzz-ci.sh
