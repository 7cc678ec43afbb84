#!/usr/bin/env bash
# The bundle in jalv's console (Debian's jalv 1.6.6), the plain LV2 host that headless devices
# build on, on a JACK server of the test's own: `controls` prints the 96 values the ports hold
# (the table's defaults), a `set` of one port changes the sound a recording of a held note takes
# and shows in `controls`, and `preset URI` applies a program.
#   jalv-console.sh JALV LV2_PATH PLUGIN_URI NOTE_TAKE PRESETS_TTL
set -u

jalv=$1
lv2_path=$2
uri=$3
note_take=$4
presets=$5
if [ ! -x "$jalv" ]; then
    echo "skipped: jalv is not installed (scripts/setup.sh installs it)"
    exit 77
fi

here=$(cd "$(dirname "$0")/../../host" && pwd)
# shellcheck source=../../host/own-shm.sh
. "$here/own-shm.sh"

fail() {
    echo "FAILED: $*"
    [ -n "${log:-}" ] && [ -f "$log" ] && tail -n 20 "$log"
    exit 1
}

# shellcheck source=../../host/own-jack.sh
. "$here/own-jack.sh"
jalv_pid=''
cleanup() {
    exec 3>&- 2> /dev/null
    if [ -n "$jalv_pid" ]; then kill "$jalv_pid" 2> /dev/null; wait "$jalv_pid" 2> /dev/null; fi
    stop_jack
}
trap cleanup EXIT
start_jack

log=$home/jalv.txt
mkfifo "$home/commands"
LV2_PATH=$lv2_path stdbuf -oL -eL "$jalv" -x -n dorva "$uri" < "$home/commands" > "$log" 2>&1 &
jalv_pid=$!
exec 3> "$home/commands"

for _ in $(seq 100); do
    jack_lsp 2> /dev/null | grep -q '^dorva:audio_out_2$' && break
    sleep 0.1
done
jack_lsp 2> /dev/null | grep -q '^dorva:audio_out_2$' || fail "jalv made no JACK client for the plug-in"

# The values the console prints for `controls` after the command is sent: r0 to r95, one a line.
controls() {
    local before
    before=$(wc -l < "$log")
    echo controls >&3
    for _ in $(seq 50); do
        [ "$(tail -n +$(( before + 1 )) "$log" | grep -c '^\(> \)\?r[0-9]* = ')" -ge 96 ] && break
        sleep 0.1
    done
    tail -n +$(( before + 1 )) "$log" | sed -n 's/^\(> \)\?\(r[0-9]*\) = \(.*\)$/\2 \3/p' | head -n 96
}

# A port's value in a preset, as the console prints it (six decimals).
preset_value() {
    awk -v preset="<$uri/programs/$1>" -v symbol="\"$2\"" '
        $0 == preset { inside = 1 }
        inside && $1 == "lv2:symbol" && $2 == symbol { getline; printf "%.6f\n", $2; exit }' "$presets"
}

defaults=$(controls)
[ "$(echo "$defaults" | wc -l)" -eq 96 ] || fail "controls printed $(echo "$defaults" | wc -l) values, not 96"
for i in 0 2 12 33 95; do
    expected=$(preset_value 001 "r$i")
    actual=$(echo "$defaults" | awk -v s="r$i" '$1 == s { print $2 }')
    [ "$actual" = "$expected" ] || fail "controls shows r$i = $actual, the default is $expected"
done
[ "$(echo "$defaults" | awk '$2 != "0.000000"' | wc -l)" -gt 30 ] || fail "controls shows zeros: $defaults"
echo "controls: the 96 defaults"

before=$("$note_take" dorva 1.0) || fail "no recording"
echo "set r12 0.05" >&3
sleep 0.3
after=$("$note_take" dorva 1.0) || fail "no recording"
echo "level of a held note: $before, after set r12 0.05 (CUTOFF): $after"
awk -v a="${before% *}" -v b="${after% *}" 'BEGIN { exit !(a > 0.001 && (b < 0.8 * a || b > 1.25 * a)) }' \
    || fail "the set did not change the sound ($before, then $after)"
[ "$(controls | awk '$1 == "r12" { print $2 }')" = "0.050000" ] || fail "controls does not show r12 = 0.05"

# jalv's console loads the bundle's presets when it lists them (`presets`), as its user does
# before choosing one.
echo presets >&3
sleep 0.5
echo "preset $uri/programs/101" >&3
sleep 0.5
applied=$(controls)
for i in 0 1 12 40 77; do
    expected=$(preset_value 101 "r$i")
    actual=$(echo "$applied" | awk -v s="r$i" '$1 == s { print $2 }')
    [ "$actual" = "$expected" ] || fail "after the preset controls shows r$i = $actual, the program has $expected"
done
program=$("$note_take" dorva 1.0) || fail "no recording"
echo "preset: program 101's values; level of the held note $program"
awk -v a="${after% *}" -v b="${program% *}" 'BEGIN { exit !(b < 0.8 * a || b > 1.25 * a) }' \
    || fail "the preset did not change the sound ($after, then $program)"
