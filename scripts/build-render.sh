#!/usr/bin/env bash
# Builds dorva-render in the build folder (DORVA_BUILD_DIR, else build/) and prints its path; the
# build's own messages go to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${DORVA_BUILD_DIR:-build}

./scripts/configure.sh "$build" > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target dorva-render >&2
echo "$PWD/$build/tools/render/dorva-render"
