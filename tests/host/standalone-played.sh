#!/usr/bin/env bash
# The standalone program played as a person plays it: its real window on a virtual display of
# its own, synthetic mouse input through xdotool (a step to the next program, the language
# switch, a knob drag, cell drags, a right-click and a click on a cell), the face checked in
# the frames that follow each action, and the parameters checked in the state the program
# saves when its close button is pressed.
set -u

program=$1

# A display of its own, so that no other test takes the keyboard or the pointer meanwhile.
if [ -z "${DORVA_OWN_DISPLAY:-}" ]; then
    DORVA_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

home=$(mktemp -d)
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME # all under the home above
work=$home/shots
mkdir -p "$work"
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    rm -rf "$home"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    exit 1
}

HOME=$home "$program" > "$home/out.txt" 2>&1 &
pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^DORVA-DEMO$' | head -n 1)
[ -n "$window" ] || fail "no window named DORVA-DEMO appeared"
sleep 1

# The editor sits in the window's content, centred below the title bar, at 1060 x 690.
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$(( X + (WIDTH - 1060) / 2 ))
top=$(( Y + HEIGHT - 690 - (WIDTH - 1060) / 2 ))
echo "window at $X, $Y, $WIDTH x $HEIGHT; canvas at $left, $top"

shot() { import -window root "$work/$1.png"; }

# Differing pixels of a canvas rectangle (x y w h) between two shots.
differing() {
    local a=$1 b=$2 x=$3 y=$4 w=$5 h=$6
    local crop="${w}x${h}+$(( left + x ))+$(( top + y ))"
    compare -metric AE "$work/$a.png[$crop]" "$work/$b.png[$crop]" null: 2>&1 | cut -d' ' -f1
}

at() { xdotool mousemove $(( left + $1 )) $(( top + $2 )); sleep 0.05; }
click() { at "$1" "$2"; xdotool click "${3:-1}"; sleep 0.3; }
drag_up() {
    local x=$1 y=$2 distance=$3 step
    at "$x" "$y"
    xdotool mousedown 1
    for step in $(seq 10 10 "$distance"); do at "$x" $(( y - step )); done
    xdotool mouseup 1
    sleep 0.3
}

# Expects the canvas rectangle to change between two shots and the footer to stay.
expect_change() {
    local what=$1 a=$2 b=$3
    shift 3
    local changed
    changed=$(differing "$a" "$b" "$@")
    [ "$changed" -gt 20 ] 2> /dev/null || fail "$what: only $changed pixels changed in $*"
    [ "$(differing "$a" "$b" 760 650 288 36)" = "0" ] || fail "$what: the footer changed"
    echo "$what: $changed pixels changed"
}

at 5 300
shot start

click 727 35                        # ">": the next program
shot next
expect_change "next program" start next 357 15 309 40

click 285 27                        # EN
shot english
expect_change "language switch" next english 770 15 131 40

drag_up 52 158 200                  # knob 0 to the top of its range
shot knob
expect_change "knob drag" english knob 18 113 69 95

drag_up 414 206 300                 # cell 40 (LFO B > PITCH) dragged to full depth...
shot cell
expect_change "cell drag" knob cell 393 185 42 42
click 414 206 3                     # ...and inverted with the right button
shot inverted
expect_change "right-click" cell inverted 393 185 42 42

drag_up 456 206 300                 # cell 41 (LFO B > SHAPE) to full depth...
click 456 206                       # ...and cut by a click
shot cut
expect_change "cell click" inverted cut 435 185 42 42

grep -q 'name="sprak" val="en"' "$home/Kvarnlo/BRANVIKEN.settings" || fail "the settings file holds no sprak = en"

# The close button saves the state into the program's own settings file.
xdotool mousemove $(( X + WIDTH - 20 )) $(( Y + 16 )) click 1
for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$pid" 2> /dev/null && fail "the program did not quit on its close button"
pid=

state=$(sed -n 's/.*name="filterState" val="\([^"]*\)".*/\1/p' "$home/.config/DORVA-DEMO.settings")
[ -n "$state" ] || fail "no saved state"

# JUCE writes the block as "size.characters", six bits a character from the lowest bit up, in
# its own alphabet; the bytes come out here as pairs of hex digits.
bytes=$(echo "$state" | awk '{
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    dot = index ($0, ".")
    size = substr ($0, 1, dot - 1) + 0
    text = substr ($0, dot + 1)
    acc = 0; bits = 0; out = ""; n = 0
    for (i = 1; i <= length (text) && n < size; ++i)
    {
        acc += (index (alphabet, substr (text, i, 1)) - 1) * 2 ^ bits
        bits += 6
        while (bits >= 8 && n < size)
        {
            out = out sprintf ("%02x", acc % 256)
            acc = int (acc / 256); bits -= 8; ++n
        }
    }
    print out
}')
[ "${#bytes}" = "800" ] || fail "the saved state has $(( ${#bytes} / 2 )) bytes, not 400"
field() { echo "${bytes:$(( 2 * $1 )):8}"; }
value() { field $(( 8 + 4 * $1 )); }

one=0000803f; minus_one=000080bf; zero=00000000; int_one=01000000
[ "$(field 4)" = "$int_one" ] || fail "program field $(field 4), not 1"
[ "$(field 392)" = "$int_one" ] || fail "the saved language field is $(field 392), not English"
[ "$(value 0)" = "$one" ] || fail "knob 0 is $(value 0), not 1"
[ "$(value 40)" = "$minus_one" ] || fail "cell 40 is $(value 40), not -1"
[ "$(value 41)" = "$zero" ] || fail "cell 41 is $(value 41), not 0"
echo "the saved state holds program 1, English, knob 0 at 1, cell 40 at -1 and cell 41 at 0"
