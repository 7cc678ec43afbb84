#!/usr/bin/env bash
# The standalone program under a real window manager (openbox, on a virtual display of the
# test's own), started again and again as a user starts it: with a fresh state its window
# opens at the default size, away from the screen's corner; resized by the user and closed,
# it opens at the user's size every time after, and closing it keeps that size. (Under a
# window manager the window once shrank to its least size in the corner in half the starts,
# and the shrunken size was saved.)
#   standalone-window-manager.sh PROGRAM
set -u

program=$1

if [ -z "${DORVA_OWN_DISPLAY:-}" ]; then
    DORVA_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi
command -v openbox > /dev/null || { echo "skipped: no openbox (Debian package openbox)"; exit 77; }

scratch=$(mktemp -d)
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME # all under the homes below
pid='' wm=''
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    [ -n "$wm" ] && kill "$wm" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir -p "$scratch/wm"
HOME=$scratch/wm openbox > "$scratch/openbox.txt" 2>&1 &
wm=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' ||
    fail "openbox did not start: $(cat "$scratch/openbox.txt")"

# Starts the program with the home given and waits for its window to stay put for half a
# second; sets window, X, Y, WIDTH and HEIGHT.
start() {
    HOME=$1 "$program" > "$scratch/out.txt" 2>&1 &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^DORVA-DEMO$' 2> /dev/null | head -n 1)
    [ -n "$window" ] || fail "no window named DORVA-DEMO appeared: $(cat "$scratch/out.txt")"
    local last='' now same=0
    for _ in $(seq 100); do
        now=$(xdotool getwindowgeometry --shell "$window" 2> /dev/null | grep -v WINDOW | tr '\n' ' ')
        if [ -n "$now" ] && [ "$now" = "$last" ]; then same=$(( same + 1 )); else same=0; fi
        [ "$same" -ge 5 ] && break
        last=$now
        sleep 0.1
    done
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

# Presses the window's close button (the program saves its state then) and waits for the end.
close() {
    xdotool mousemove $(( X + WIDTH - 20 )) $(( Y + 16 )) click 1
    for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2> /dev/null && fail "the program did not quit on its close button"
    wait "$pid" 2> /dev/null
    pid=''
}

# The default face is 1060 x 690; JUCE's frame around it (title bar and border) adds 8 x 34.
for run in 1 2 3; do
    rm -rf "$scratch/fresh"
    mkdir -p "$scratch/fresh"
    start "$scratch/fresh"
    echo "fresh start $run: $WIDTH x $HEIGHT at $X, $Y"
    if [ "$WIDTH" -ne 1068 ] || [ "$HEIGHT" -ne 724 ]; then
        fail "with a fresh state the window opened at $WIDTH x $HEIGHT, not 1068 x 724"
    fi
    if [ "$X" -le 0 ] || [ "$Y" -le 0 ]; then fail "with a fresh state the window opened at $X, $Y, in the corner"; fi
    close
done

# The user's size: the window made 908 wide (the face 900), through the window manager.
home=$scratch/user
mkdir -p "$home"
start "$home"
xdotool windowsize "$window" 908 620
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 908 ] || fail "the window took no width of the user's: $WIDTH"
close
for run in 1 2 3 4; do
    start "$home"
    echo "start $run with the user's size: $WIDTH x $HEIGHT at $X, $Y"
    [ "$WIDTH" -eq 908 ] || fail "with the user's width saved the window opened $WIDTH wide, not 908"
    if [ "$X" -le 0 ] || [ "$Y" -le 0 ]; then fail "the window opened at $X, $Y, in the corner"; fi
    close
done
