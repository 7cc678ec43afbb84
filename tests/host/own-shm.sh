# shellcheck shell=bash
# Sourced first by the tests that start a JACK server: the test runs again in mount and PID
# namespaces of its own (entered as root, or else through a user namespace), with a /dev/shm of
# its own. JACK keeps its registry of servers (at most eight), their semaphores and shared memory
# in /dev/shm: in this one the test sees nothing another run or an earlier one left, and leaves
# nothing, however it ends. A test stopped from outside (a signal, a CTest timeout, or killed
# outright) ends its namespace: the kernel then stops every process left in it, the JACK server
# included, and the namespace's /dev/shm is gone with it. Where no namespace can be made, the
# test is skipped (status 77) and says why.

if [ -z "${DORVA_OWN_SHM:-}" ]; then
    # shellcheck source=own-namespace.sh
    source "$(dirname "${BASH_SOURCE[0]}")/own-namespace.sh"
    own_namespace DORVA_OWN_SHM "the test needs mount and PID namespaces of its own for JACK's /dev/shm" \
        --mount --propagation private -- "$@"
fi

# Once in the namespace (the test may run itself again, under a virtual display).
if [ "$DORVA_OWN_SHM" != mounted ]; then
    if ! own_shm_error=$(mount -t tmpfs -o mode=1777,size=256m dorva-shm /dev/shm 2>&1); then
        echo "skipped: no /dev/shm of the test's own could be mounted ($own_shm_error)"
        exit 77
    fi
    export DORVA_OWN_SHM=mounted
    # The test's temporary files (its home, the virtual display's authority) go there too.
    export TMPDIR=/dev/shm
fi
