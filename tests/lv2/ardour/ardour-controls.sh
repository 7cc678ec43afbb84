#!/usr/bin/env bash
# Runs ardour-controls.lua in Ardour's headless interpreter with a home and session folders of
# the test's own, the expected values taken from the bundle's presets: program 1's (the
# defaults) and program 101's; then the automation lane.
#   ardour-controls.sh ARDOUR_LUA LV2_PATH PRESETS_TTL PLUGIN_URI
set -u

ardour_lua=$1
lv2_path=$2
presets=$3
uri=$4
if [ ! -x "$ardour_lua" ]; then
    echo "skipped: Ardour's ardour7-lua is not installed (Debian package ardour)"
    exit 77
fi

here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# A program's 96 port values as "INDEX VALUE" lines.
values() {
    awk -v preset="<$uri/programs/$1>" '
        $0 == preset { inside = 1; next }
        inside && /^</ { exit }
        inside && $1 == "lv2:symbol" { symbol = substr ($2, 3, length ($2) - 3) }
        inside && $1 == "pset:value" { print symbol, $2 }' "$presets"
}
values 001 > "$home/defaults.txt"
values 101 > "$home/program.txt"
[ "$(wc -l < "$home/defaults.txt")" -eq 96 ] && [ "$(wc -l < "$home/program.txt")" -eq 96 ] || {
    echo "FAILED: no 96 values in $presets"
    exit 1
}

cd "$home" || exit 1
run() {
    HOME=$home LV2_PATH=$lv2_path timeout 60 "$ardour_lua" "$here/ardour-controls.lua" "$@" 2>&1 \
        | grep -v '^MIDI Clock\|^MTC in\|midi-audition\|Butler drops\|direct dispatch of call slot'
    local status=${PIPESTATUS[0]}
    echo "(exit status $status)"
    return "$status"
}
run create "$home/session" "$home/defaults.txt" "$home/program.txt" "$uri/programs/101" || exit 1
run reopen "$home/session" "$home/program.txt" || exit 1
run automate "$home/automated"
