#!/usr/bin/env bash
# Configures a build folder the way the scripts here build: Ninja, Release, and Debian's own
# compiler, GCC, with which Debian builds its packages: the main build, what ships and its tests
# (the same source renders sample for sample the same with clang, and GCC's code is the faster).
# The sanitizer builds pass clang (-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++, given
# after the defaults here, take their place): the sanitizers and libFuzzer need it.
#   scripts/configure.sh [FOLDER [CMAKE-ARGUMENTS...]]    (FOLDER: DORVA_BUILD_DIR, else build)
# A folder configured before with the other compiler is configured afresh (CMake cannot change
# a folder's compiler): its CMakeCache.txt and CMakeFiles are removed first.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-${DORVA_BUILD_DIR:-build}}
shift || true

compiler=g++
for argument in "$@"; do
    case $argument in -DCMAKE_CXX_COMPILER=*) compiler=${argument#-DCMAKE_CXX_COMPILER=} ;; esac
done
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$compiler" "$cache"; then
    echo "configure.sh: $build was configured with another compiler; configuring it afresh for $compiler"
    rm -rf "$cache" "$build/CMakeFiles"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ "$@"
