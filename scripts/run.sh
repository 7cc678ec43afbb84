#!/usr/bin/env bash
# Builds the four deliverables, installs the VST3 bundle into ~/.vst3, its preset files into
# ~/.vst3/presets, the LV2 bundle (with its presets) into ~/.lv2, the CLAP plug-in into ~/.clap
# and the Python module dorva into the user's site folder of Debian's python3, and starts the
# standalone program.
# Without a display it builds dorva-render instead and renders the demo phrase through the eight
# factory programs into renders/.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${DORVA_BUILD_DIR:-build}

./scripts/configure.sh "$build"
cmake --build "$build" --parallel "$(nproc)" --target Dorva_VST3 Dorva_LV2 Dorva_CLAP Dorva_Standalone dorva_vst3_presets \
    dorva_python

bundle="$build/plugin/Dorva_artefacts/Release/VST3/DORVA-DEMO.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/DORVA-DEMO.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/DORVA-DEMO.vst3"

# The user's preset folder may hold presets of the user's own beside ours: ours are copied over
# the ones of an earlier install, nothing else in it is touched.
presets="$HOME/.vst3/presets/kvarnlo/DORVA-DEMO"
mkdir -p "$presets"
cp "$build/presets/vst3/kvarnlo/DORVA-DEMO/"*.vstpreset "$presets/"
echo "Installed the VST3 preset files into $presets"

lv2_bundle="$build/plugin/Dorva_artefacts/Release/LV2/DORVA-DEMO.lv2"
mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/DORVA-DEMO.lv2"
cp -R "$lv2_bundle" "$HOME/.lv2/"
echo "Installed $HOME/.lv2/DORVA-DEMO.lv2"

clap="$build/plugin/Dorva_artefacts/Release/CLAP/DORVA-DEMO.clap"
mkdir -p "$HOME/.clap"
install -m 0755 "$clap" "$HOME/.clap/DORVA-DEMO.clap"
echo "Installed $HOME/.clap/DORVA-DEMO.clap"

# The package goes where Debian's python3 looks for one user's modules (~/.local/lib/python3.X/site-packages);
# the single-file module of earlier installs goes.
site=$(/usr/bin/python3 -m site --user-site)
mkdir -p "$site"
rm -rf "$site/dorva" "$site"/dorva.*.so
cp -R "$build/source/python/module/dorva" "$site/"
echo "Installed $site/dorva (python3 -c 'import dorva')"

standalone="$build/plugin/Dorva_artefacts/Release/Standalone/DORVA-DEMO"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the standalone program is built at $standalone but cannot open a window here."

    cmake --build "$build" --parallel "$(nproc)" --target dorva-render
    render="$build/tools/render/dorva-render"
    renders="$PWD/renders"
    mkdir -p "$renders"

    # Each name starts with the program's number: "01   Nattpass".
    mapfile -t names < <("$render" --list)
    for name in "${names[@]:0:8}"; do
        read -r number word <<< "$name"
        "$render" --demo --program "$number" "$renders/$number-$word.wav"
        echo "  $renders/$number-$word.wav"
    done
    echo "Rendered the demo phrase through the eight factory programs into $renders"
    echo "(more: $render --help)"
    exit 0
fi
exec "$standalone"
