#!/usr/bin/env bash
# The built LV2 bundle in Debian 12's own Ardour (7.3), headless: lv2-controls.lua in one run of
# ardour-session.sh a step, the session kept between the runs, the expected values taken from
# the bundle's presets: program 1's (the defaults) and program 101's; then the automation lane.
#   lv2-controls.sh BUNDLE.lv2 VOCABULARIES PLUGIN_URI
set -u

bundle=$1 vocabularies=$2 uri=$3
presets=$bundle/presets.ttl
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A program's 96 port values as "INDEX VALUE" lines.
values() {
    awk -v preset="<$uri/programs/$1>" '
        $0 == preset { inside = 1; next }
        inside && /^</ { exit }
        inside && $1 == "lv2:symbol" { symbol = substr ($2, 3, length ($2) - 3) }
        inside && $1 == "pset:value" { print symbol, $2 }' "$presets"
}
values 001 > "$scratch/defaults.txt"
values 101 > "$scratch/program.txt"
if [ "$(wc -l < "$scratch/defaults.txt")" -ne 96 ] || [ "$(wc -l < "$scratch/program.txt")" -ne 96 ]; then
    echo "FAILED: no 96 values in $presets"
    exit 1
fi

# One step (DORVA_ARDOUR_STEP) on the session folder FOLDER; killed, this script takes the
# session (and with it Ardour's namespace) with it.
run() {
    DORVA_ARDOUR_STEP=$1 DORVA_ARDOUR_DIR=$2 DORVA_ARDOUR_SCRIPT=$here/lv2-controls.lua \
        DORVA_ARDOUR_DEFAULTS=$scratch/defaults.txt DORVA_ARDOUR_VALUES=$scratch/program.txt \
        DORVA_ARDOUR_PRESET_URI=$uri/programs/101 DORVA_ARDOUR_TIMEOUT=60 setpriv --pdeathsig KILL \
        "$here/ardour-session.sh" LV2 "$bundle" "$uri" "$vocabularies" \
        | grep -v '^MIDI Clock\|^MTC in\|midi-audition\|Butler drops\|direct dispatch of call slot'
    local status=${PIPESTATUS[0]}
    echo "(exit status $status)"
    return "$status"
}
run create "$scratch/session" || exit
run reopen "$scratch/session" || exit
run automate "$scratch/automated"
