#!/usr/bin/env bash
# Runs the README's Slurm job array, as written but for its paths and sizes, on a single-node
# Slurm of the test's own: munged, slurmctld and slurmd on localhost, with a slurm.conf, a key,
# sockets, state and logs in a scratch folder, started here and stopped at the end. Then sends
# one task again alone, as the README shows, after removing two of its outputs and leaving a
# killed writer's temporary file beside them. Last, a Slurm started the same way is killed
# outright (SIGKILL) while it runs a job, and must leave no process behind.
#   ReadmeSlurmArray.sh DORVA-RENDER README.md
#
# The test runs in PID, mount and network namespaces of its own (entered as root, or else
# through a user namespace that maps the user to itself and keeps the capabilities it has there:
# the daemons run as the user, as they would without one, and the test can mount and bring up
# the network in its namespaces). A test stopped from outside, by a signal, a CTest timeout or
# killed outright, ends its namespace: the kernel then stops every process left in it, the
# daemons and their jobs, and the scratch folder, a file system of the namespace's own, is gone
# with it. Its loopback interface is its own too, so the daemons take fixed ports that no other
# program, nor another run of this test, can hold. Where no namespace can be made, the test is
# skipped (status 77) and says why.
set -euo pipefail

script=$(realpath "$0")
tool=$(realpath "$1")
readme=$(realpath "$2")

for program in munged slurmctld slurmd sbatch ip setpriv; do
    if ! command -v "$program" >/dev/null && ! [ -x "/usr/sbin/$program" ]; then
        echo "skipped: $program is not installed (scripts/packages.txt lists it)"
        exit 77
    fi
done
export PATH="$PATH:/usr/sbin"

if [ -z "${DORVA_SLURM_NAMESPACE:-}" ]; then
    as=()
    [ "$(id -u)" -eq 0 ] || as=(--map-current-user --keep-caps)
    if ! error=$(unshare "${as[@]}" --pid --fork --mount-proc --net true 2>&1); then
        echo "skipped: the test needs PID, mount and network namespaces of its own, and this machine" \
             "gives none (unshare ${as[*]} --pid --mount-proc --net: $error)"
        exit 77
    fi
    # unshare waits for the namespace's first process and ignores SIGTERM and SIGINT meanwhile,
    # and a first process (init) takes no signal it has no handler for: so unshare runs in the
    # background here and is killed when this script stops, by a signal it traps or, killed
    # outright, by the kernel (--pdeathsig); unshare's end kills the first process
    # (--kill-child), and with it the namespace. The first process is a shell that only waits.
    # DORVA_SLURM_MODE=held runs the Slurm of the kill check instead of the test.
    DORVA_SLURM_NAMESPACE=${DORVA_SLURM_MODE:-test} setpriv --pdeathsig KILL unshare "${as[@]}" \
        --pid --fork --mount-proc --net --kill-child \
        /bin/bash -c '"$@" & wait "$!"' slurm-namespace bash "$script" "$tool" "$readme" &
    namespace=$!
    trap 'kill -KILL "$namespace" 2> /dev/null; exit 143' TERM INT HUP
    wait "$namespace"
    exit $?
fi

# In the namespace: its loopback up, with an address beside 127.0.0.1 (the daemons look for
# their listening address with getaddrinfo's AI_ADDRCONFIG, which finds no IPv4 address where
# the loopback's own is the only one), and its scratch folder a file system of its own.
ip link set lo up
ip address add 192.0.2.1/32 dev lo
mount -t tmpfs -o mode=1777,size=1g dorva-slurm /dev/shm
export TMPDIR=/dev/shm
scratch=$(mktemp -d "$TMPDIR/slurm-array-XXXXXX")
daemons=()

stop() {
    for pid in "${daemons[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${daemons[@]}"; do
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
    daemons=()
}
trap stop EXIT

fail() {
    echo "FAILED: $*"
    for log in "$scratch"/log/*; do echo "--- $log"; tail -n 20 "$log"; done
    exit 1
}

# Tries a command until it succeeds, for at most SECONDS, while every daemon started lives.
# (Each Slurm command is bounded by a timeout of its own: one that finds no daemon retries.)
wait_for() {
    local seconds=$1 until
    shift
    until=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$until" ]; do
        for pid in "${daemons[@]}"; do
            kill -0 "$pid" 2>/dev/null || fail "a daemon ended"
        done
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The script: the indented block of the README that holds the job array.
mkdir -p "$scratch/bin" "$scratch/log" "$scratch/state" "$scratch/spool" "$scratch/munge" "$scratch/work"
awk '/^    #!\/bin\/sh$/ { inside = 1 } inside && /^$/ { exit } inside { print substr($0, 5) }' "$readme" >"$scratch/readme.sh"
grep -q '^#SBATCH --array=0-15$' "$scratch/readme.sh" || fail "no job array script in the README"

# Its paths and sizes: this scratch folder, and two CPUs a task.
ln -s "$tool" "$scratch/bin/dorva-render"
sed -e "s|jobs.csv|$scratch/work/jobs.csv|" -e "s|/shared/out|$scratch/out|" -e 's|--cpus-per-task=32|--cpus-per-task=2|' \
    "$scratch/readme.sh" >"$scratch/bank.sh"
printf 'input,program,output,tail\ndemo,1-40,p-{program}.wav,0\n' >"$scratch/work/jobs.csv"

# A key, a socket and the state of munged's random generator of our own (that option is
# given abbreviated, as munged's option parsing allows: --se...).
head -c 1024 /dev/urandom >"$scratch/munge/munge.key"
chmod 700 "$scratch/munge"
chmod 400 "$scratch/munge/munge.key"
munged --force --socket="$scratch/munge/socket" --key-file="$scratch/munge/munge.key" --log-file="$scratch/log/munged.log" \
    --pid-file="$scratch/munge/munged.pid" --se="$scratch/munge/random-state"
daemons+=("$(cat "$scratch/munge/munged.pid")")

# The node claims the CPUs this test may use (its affinity, which nproc reads), at least the
# two a task asks for: the tasks that run at once never want more CPUs than there are, however
# few, and the others wait their turn. The scheduler starts a waiting task as soon as one ends
# (batch_sched_delay=0), not seconds later.
cpus=$(nproc)
[ "$cpus" -ge 2 ] || cpus=2
user=$(id -un)
cat >"$scratch/slurm.conf" <<CONF
ClusterName=dorvatest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=6817
SlurmdPort=6818
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$scratch/munge/socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
SlurmdParameters=config_overrides
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SchedulerParameters=batch_sched_delay=0
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$scratch/slurm.conf"

slurmctld -i
wait_for 30 test -s "$scratch/slurmctld.pid" || fail "slurmctld did not start"
daemons+=("$(cat "$scratch/slurmctld.pid")")
slurmd -N localhost
wait_for 30 test -s "$scratch/slurmd.pid" || fail "slurmd did not start"
daemons+=("$(cat "$scratch/slurmd.pid")")
node_idle() { [ "$(timeout 20 sinfo -h -o %t 2>/dev/null)" = idle ]; }
wait_for 60 node_idle || fail "the node did not come up"

export PATH="$scratch/bin:$PATH"
cd "$scratch/work"

if [ "$DORVA_SLURM_NAMESPACE" = held ]; then
    # The Slurm of the kill check: a job running, and this script waiting to be killed.
    printf '#!/bin/bash\nexec -a dorva-held-job sleep 600\n' >"$scratch/held.sh"
    timeout 20 sbatch --output=/dev/null "$scratch/held.sh" >/dev/null || fail "sbatch failed"
    # shellcheck disable=SC2317 # called through wait_for
    job_running() { [ "$(timeout 20 squeue -h -o %T 2>/dev/null)" = RUNNING ] && pgrep -f '^dorva-held-job' >/dev/null; }
    wait_for 60 job_running || fail "the job did not start"
    echo "a job runs"
    sleep 600
    exit 1
fi

# Submits a batch job and waits, polling more often than sbatch --wait does, until none of its
# tasks is pending or running; then every task must have completed with exit status 0.
submit() {
    local seconds=$1 job
    shift
    job=$(timeout 20 sbatch --parsable "$@") || fail "sbatch $* failed"
    job=${job%%;*}
    finished() {
        local left
        left=$(timeout 20 squeue -h -j "$job" -o %i 2>/dev/null) && [ -z "$left" ]
    }
    wait_for "$seconds" finished || fail "job $job did not finish in $seconds s: $(timeout 20 squeue -j "$job" 2>&1)"
    local ended
    ended=$(timeout 20 scontrol -o show job "$job") || fail "scontrol show job $job failed"
    if grep -v 'JobState=COMPLETED .*ExitCode=0:0' <<<"$ended" | grep -q .; then
        grep -o 'JobId=[^ ]*\|JobState=[^ ]*\|ExitCode=[^ ]*' <<<"$ended" | paste - - -
        return 1
    fi
}

outputs() { find "$scratch/out" -type f | sort; }
expected=$(for p in $(seq 1 40); do printf '%s/out/p-%03d.wav\n' "$scratch" "$p"; done)

# The whole array, as written.
submit 180 --output="$scratch/log/task-%a.txt" "$scratch/bank.sh" || fail "a task of the array failed"
[ "$(outputs)" = "$expected" ] || fail "the array did not render every job once: $(outputs | wc -l) files"
for a in $(seq 0 15); do
    grep -q ' failed$' "$scratch/log/task-$a.txt" || fail "task $a printed no summary"
    grep -q ' 0 failed$' "$scratch/log/task-$a.txt" || fail "task $a: $(cat "$scratch/log/task-$a.txt")"
done

# Shard 2 holds jobs 2, 18 and 34: two of them lost, and a killed writer's temporary file.
rm "$scratch/out/p-003.wav" "$scratch/out/p-019.wav"
head -c 4096 /dev/urandom >"$scratch/out/.dorva-0123456789abcdef"
touch -d '1 hour ago' "$scratch/out/.dorva-0123456789abcdef"

# Sent again alone, as the README shows; without --cpus-per-task, as a user may.
sed -i '/--cpus-per-task/d' "$scratch/bank.sh"
submit 60 --array=2 --output="$scratch/log/again-%a.txt" "$scratch/bank.sh" || fail "the task sent again failed"
grep -qx '3 jobs: 2 done, 1 skipped, 0 failed' "$scratch/log/again-2.txt" || fail "task 2 again: $(cat "$scratch/log/again-2.txt")"
[ "$(outputs)" = "$expected" ] || fail "the task sent again did not complete the set"
[ -z "$(find "$scratch/out" -name '.dorva-*')" ] || fail "the killed writer's temporary file is still there"
echo "the README's job array rendered all 40 jobs on 16 tasks; task 2 sent again alone finished its share"

# This Slurm stopped, this test started again as a Slurm that runs a job, and killed outright:
# none of its processes may stay (this namespace's /proc shows the nested one's).
stop
ours() { pgrep -a -f '^([^ ]*/)?(munged|slurmctld|slurmd|slurmstepd:|dorva-held-job)( |$)'; }
[ -z "$(ours)" ] || fail "processes of this Slurm are left after its stop: $(ours)"
env -u DORVA_SLURM_NAMESPACE DORVA_SLURM_MODE=held bash "$script" "$tool" "$readme" >"$scratch/log/held.txt" 2>&1 &
held=$!
for _ in $(seq 600); do
    grep -q '^a job runs$' "$scratch/log/held.txt" && break
    kill -0 "$held" 2>/dev/null || break
    sleep 0.1
done
grep -q '^a job runs$' "$scratch/log/held.txt" || fail "the Slurm to be killed did not run its job: $(cat "$scratch/log/held.txt")"
[ "$(ours | wc -l)" -ge 5 ] || fail "the Slurm to be killed does not show its daemons and job: $(ours)"
{ kill -KILL "$held"; wait "$held"; } 2>/dev/null || true
for _ in $(seq 100); do
    [ -z "$(ours)" ] && break
    sleep 0.1
done
[ -z "$(ours)" ] || fail "the Slurm killed outright left processes behind: $(ours)"
echo "a Slurm of this test killed outright while it ran a job left no process behind"
