#!/usr/bin/env bash
# The built VST3 in Debian 12's own Ardour (7.3), headless: a preset of the bank picked from
# Ardour's list of the plug-in's presets loads (Ardour 7.3 waited for good on itself there
# once), Ardour's controls take the preset's values, and a note played in the session sounds
# at the level dorva-render gives the same note with the same program, not at the level of
# the program the instrument starts with.
#   vst3-preset.sh DORVA_RENDER BUNDLE.vst3 PRESETS
set -u

render=$1 bundle=$2 presets=$3
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

program=4 first=1 # the program picked, and the one the instrument starts with
file=$(find "$presets" -name "$(printf '%03d' "$program") *.vstpreset" -printf '%f\n')
[ -n "$file" ] || fail "no preset file of program $program in $presets"
label=${file%.vstpreset}
count=$(find "$presets" -name '*.vstpreset' | wc -l)

# Killed, this script takes the session (and with it Ardour's namespace) with it.
DORVA_ARDOUR_PRESET=$label DORVA_ARDOUR_PLAY=3 DORVA_ARDOUR_TIMEOUT=60 setpriv --pdeathsig KILL \
    "$here/ardour-session.sh" VST3 "$bundle" DORVA-DEMO "$presets" > "$scratch/ardour.txt"
status=$?
[ "$status" -ne 77 ] || { cat "$scratch/ardour.txt"; exit 77; }
[ "$status" -ne 124 ] || fail "Ardour did not end within 60 seconds (waiting on itself in the preset?): $(cat "$scratch/ardour.txt")"
[ "$status" -eq 0 ] || fail "Ardour ended with status $status: $(cat "$scratch/ardour.txt")"
said() { sed -n "s/^$1 //p" "$scratch/ardour.txt"; }

[ "$(said presets)" = "$count" ] || fail "Ardour lists $(said presets) presets, not the $count files"
[ "$(said preset)" = "$label" ] || fail "Ardour's last preset is '$(said preset)', not '$label'"
changed=$(said 'changed by the preset')
[ "${changed:-0}" -ge 10 ] || fail "the preset changed only ${changed:-no} of Ardour's controls"

# The same note (notes.lua's default) through dorva-render, as long as Ardour played.
python3 "$here/sound.py" note "$scratch/note.mid" 60 100 0.25 1 || fail "no MIDI file"
for p in "$program" "$first"; do
    "$render" --program "$p" --tail 1.75 "$scratch/note.mid" "$scratch/$p.wav" || fail "dorva-render failed"
done
read -r expected other < <(python3 "$here/sound.py" level "$scratch/$program.wav" "$scratch/$first.wav" | tr '\n' ' ')
heard=$(said 'level whole')
echo "program $program in Ardour: $heard dBFS; dorva-render: $expected dBFS (program $first: $other dBFS)"
awk -v a="$expected" -v b="$other" 'BEGIN { d = a - b; exit !(d > 2 || d < -2) }' ||
    fail "the fixture's programs $program and $first do not sound apart ($expected, $other dBFS)"
awk -v a="$heard" -v b="$expected" 'BEGIN { d = a - b; exit !(d < 0.5 && d > -0.5) }' ||
    fail "Ardour plays program $program at $heard dBFS, dorva-render at $expected dBFS"
