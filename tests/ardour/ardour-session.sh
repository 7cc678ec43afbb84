#!/usr/bin/env bash
# Runs session.lua in Debian's headless Ardour (ardour7-lua) around one built plug-in, in a
# home of its own that holds a copy of the plug-in and nothing else of the machine's plug-ins:
#   ardour-session.sh VST3 BUNDLE.vst3 NAME [PRESETS]     (PRESETS: the .vstpreset tree, COMPANY/PLUGIN/...)
#   ardour-session.sh LV2 BUNDLE.lv2 URI
# What the session does comes from the DORVA_ARDOUR_* variables session.lua reads (its
# DORVA_ARDOUR_DIR is set here); Ardour's output goes to standard output, and the status is
# Ardour's, or 124 when it has not ended within DORVA_ARDOUR_TIMEOUT seconds (default 60).
# Ardour runs in a PID namespace of its own: however this script ends (its timeout, a signal,
# killed outright), the kernel ends every process Ardour started. Without one (no unshare),
# status 77, the tests' "skipped".
set -u

fail() { echo "FAILED: $*"; exit 1; }

if [ -z "${DORVA_ARDOUR_NAMESPACE:-}" ]; then
    [ $# -ge 3 ] || fail "usage: $0 VST3|LV2 BUNDLE NAME-OR-URI [PRESETS]"
    command -v ardour7-lua > /dev/null || { echo "skipped: no ardour7-lua (Debian package ardour)"; exit 77; }
    as=()
    [ "$(id -u)" -eq 0 ] || as=(--map-root-user)
    if ! error=$(unshare "${as[@]}" --pid --fork true 2>&1); then
        echo "skipped: Ardour needs a PID namespace of its own, and this machine gives none (unshare: $error)"
        exit 77
    fi
    # As own-shm.sh does for the JACK tests: unshare in the background, killed with this script
    # (a trapped signal, or the kernel's --pdeathsig when it is killed outright).
    DORVA_ARDOUR_NAMESPACE=1 setpriv --pdeathsig KILL unshare "${as[@]}" --pid --fork --kill-child \
        /bin/bash -c '"$@" & wait "$!"' ardour-session "$0" "$@" &
    namespace=$!
    trap 'kill -KILL "$namespace" 2> /dev/null; exit 143' TERM INT HUP
    wait "$namespace"
    exit $?
fi

kind=$1 bundle=$2 ident=$3 presets=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR DISPLAY WAYLAND_DISPLAY
config=$home/.config/ardour7
mkdir -p "$config/scripts"

# The plug-in copied in, its copy dated in the past: Ardour takes a VST3 module's scan (made
# here, once for good) only when the scan is newer than the module.
case $kind in
    VST3)
        [ -d "$bundle" ] || fail "no VST3 bundle $bundle"
        mkdir -p "$home/.vst3/presets"
        cp -R "$bundle" "$home/.vst3/"
        [ -z "$presets" ] || cp -R "$presets"/. "$home/.vst3/presets/"
        find "$home/.vst3" -exec touch -h -d '2000-01-01 00:00' {} +
        LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$home/.vst3/$(basename "$bundle")" ||
            fail "Ardour's VST3 scanner failed on $bundle"
        vst3_path=$home/.vst3
        ;;
    LV2)
        [ -d "$bundle" ] || fail "no LV2 bundle $bundle"
        mkdir -p "$home/.lv2"
        cp -R "$bundle" "$home/.lv2/"
        export LV2_PATH=$home/.lv2
        vst3_path=$home/.vst3-none
        ;;
    *) fail "the kind is VST3 or LV2, not $kind" ;;
esac

cat > "$config/config" << END
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="plugin-path-vst3" value="$vst3_path"/>
  </Config>
</Ardour>
END
cp "$here/notes.lua" "$here/meter.lua" "$config/scripts/"
export DORVA_ARDOUR_DIR=$home/session DORVA_ARDOUR_KIND=$kind DORVA_ARDOUR_PLUGIN=$ident
cd "$home" || exit 1
timeout -k 5 "${DORVA_ARDOUR_TIMEOUT:-60}" ardour7-lua "$here/session.lua" < /dev/null 2>&1
