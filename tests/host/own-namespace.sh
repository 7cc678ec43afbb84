# shellcheck shell=bash
# Sourced by the tests that run in namespaces of their own (own-shm.sh, tests/ardour's
# ardour-session.sh). own_namespace MARKER REASON [UNSHARE_OPTION...] -- ARGUMENT... runs the
# script again ("$0" ARGUMENT...), with MARKER=1 in its environment, in a PID namespace of its
# own and the namespaces the options ask for (entered as root, or else through a user namespace),
# and ends with its status. Where no such namespace can be made, the test is skipped (status 77)
# and says why: "REASON, and this machine gives none".
# unshare waits for the namespace's first process and ignores SIGTERM and SIGINT meanwhile, and a
# first process (init) takes no signal it has no handler for: so unshare runs in the background
# here and is killed when this script stops, by a signal it traps or, killed outright, by the
# kernel (--pdeathsig); unshare's end kills the first process (--kill-child), and with it the
# kernel ends every process of the namespace. The first process is a shell that only waits for
# the script.
own_namespace() {
    local marker=$1 reason=$2
    shift 2
    local options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    local as=() error namespace
    [ "$(id -u)" -eq 0 ] || as=(--map-root-user)
    local unshare=(unshare "${as[@]}" "${options[@]}" --pid)
    if ! error=$("${unshare[@]}" --fork true 2>&1); then
        echo "skipped: $reason, and this machine gives none (${unshare[*]}: $error)"
        exit 77
    fi
    env "$marker=1" setpriv --pdeathsig KILL "${unshare[@]}" --fork --kill-child \
        /bin/bash -c '"$@" & wait "$!"' "$marker" "$0" "$@" &
    namespace=$!
    # shellcheck disable=SC2064 # the namespace's process, known now
    trap "kill -KILL $namespace 2> /dev/null; exit 143" TERM INT HUP
    wait "$namespace"
    exit $?
}
