#!/usr/bin/env bash
# Configures a build folder the way the scripts here build: Ninja, Release, clang.
#   scripts/configure.sh [FOLDER [CMAKE-ARGUMENTS...]]    (FOLDER: DORVA_BUILD_DIR, else build)
# Every build folder uses the one compiler: the sanitizer builds need clang, and with one
# compiler the helper program that JUCE compiles while a folder is configured (juceaide) is
# compiled once and comes from ccache's cache in every other folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-${DORVA_BUILD_DIR:-build}}
shift || true

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@"
