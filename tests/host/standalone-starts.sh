#!/usr/bin/env bash
# The standalone program starts on a display and keeps running until it is stopped.
# Runs with a home folder of its own so that no user settings are read or written.
set -u
program=$1
if [ -z "${DISPLAY:-}" ]; then
    echo "skipped: needs an X display (DISPLAY is not set); scripts/test.sh runs the tests under xvfb-run"
    exit 77
fi
home=$(mktemp -d)
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME # all under the home above
trap 'rm -rf "$home"' EXIT
HOME=$home timeout 4 "$program" > "$home/out.txt" 2>&1
status=$?
if [ "$status" -ne 124 ]; then
    echo "the standalone program stopped by itself with status $status:"
    cat "$home/out.txt"
    exit 1
fi
echo "still running after 4 seconds"
