#!/usr/bin/env bash
# Paints the editor's face in Swedish and in English into docs/, the pictures the README shows.
# Needs no display: dorva-render paints the face offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."

render=$(./scripts/build-render.sh)

mkdir -p docs
"$render" --demo --snapshot docs/face-sv.png
"$render" --demo --english --snapshot docs/face-en.png
echo "Wrote docs/face-sv.png and docs/face-en.png"
