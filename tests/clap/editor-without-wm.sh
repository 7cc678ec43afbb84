#!/usr/bin/env bash
# The instrument's face opened in a host that keeps Xlib's default error handler, on a virtual
# display of the test's own that no window manager has used (the atoms a window manager
# defines are missing there): the host lives, and no X error is printed.
#   editor-without-wm.sh HOST_PROGRAM
set -u
if [ -z "${DORVA_OWN_DISPLAY:-}" ]; then
    DORVA_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME # all under the home above
HOME=$home timeout 60 "$1" > "$home/out.txt" 2>&1
status=$?
cat "$home/out.txt"
if grep -q 'X Error' "$home/out.txt" || [ "$status" -ne 0 ]; then
    echo "FAILED: the host ended with status $status"
    exit 1
fi
