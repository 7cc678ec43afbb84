#!/usr/bin/env bash
# Builds everything and runs every test (the tests that open windows run under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${DORVA_BUILD_DIR:-build}
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs"
xvfb-run -a ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
