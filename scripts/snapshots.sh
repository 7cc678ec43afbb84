#!/usr/bin/env bash
# Paints the editor's face in Swedish and in English into docs/, the pictures the README shows.
# Needs no display: dorva-render paints the face offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${DORVA_BUILD_DIR:-build}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target dorva-render
render="$build/tools/render/dorva-render"

mkdir -p docs
"$render" --demo --snapshot docs/face-sv.png
"$render" --demo --english --snapshot docs/face-en.png
echo "Wrote docs/face-sv.png and docs/face-en.png"
