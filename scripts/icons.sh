#!/usr/bin/env bash
# Draws the standalone program's desktop icons from the face's own logo: dorva-render paints the
# face at its largest width (two pixels a unit), ImageMagick cuts the atom out of its corner on
# a round plate and scales it to the sizes of the hicolor theme, into plugin/linux/icons/.
# Run it again after changing the logo; the build installs what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

render=$(./scripts/build-render.sh)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# At 2120 pixels the logo, 15 to 65 units across and 10 to 60 down, is the square of 100
# pixels at (30, 20).
"$render" --width 2120 --snapshot "$scratch/face.png"
convert "$scratch/face.png" -crop 100x100+30+20 +repage \
    \( -size 100x100 xc:black -fill white -draw "circle 49.5,49.5 49.5,0" \) \
    -alpha off -compose CopyOpacity -composite "$scratch/logo.png"

icons=plugin/linux/icons
mkdir -p "$icons"
for size in 16 22 24 32 48 64 96 128; do
    convert "$scratch/logo.png" -filter Lanczos -resize "${size}x${size}" -strip \
        -define png:exclude-chunks=date,time "$icons/$size.png"
    echo "  $icons/$size.png"
done
echo "Wrote the icons into $icons"
