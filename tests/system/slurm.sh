#!/usr/bin/env bash
# A one-node Slurm cluster on this machine, for as long as this script runs:
# munged, slurmctld and slurmd from the distribution's packages, with their
# key, sockets, state and logs in a temporary folder, a configuration named
# by SLURM_CONF and ports of their own; stopped at the end by their process
# ids. On it, a small sweep must give the same runs.csv, byte for byte, as
# the same sweep on this machine.
#
#   tests/system/slurm.sh KELVANE     (skipped, exit status 0, without the packages)
#
# The last line counts its two checks: "checks: N passed, M failed[, K skipped]".
set -euo pipefail
kelvane=$(realpath "$1")
here=$(cd "$(dirname "$0")/../.." && pwd)

for tool in munged slurmctld slurmd sbatch squeue scontrol; do
    if ! command -v "$tool" >/dev/null; then
        echo "slurm.sh: skipped: no $tool (Debian's munge, slurmctld, slurmd and slurm-client packages)"
        echo "checks: 0 passed, 0 failed, 2 skipped"
        exit 0
    fi
done
if [ "$(id -u)" -ne 0 ]; then
    echo "slurm.sh: skipped: the cluster's daemons run as root here (SlurmUser=root)"
    echo "checks: 0 passed, 0 failed, 2 skipped"
    exit 0
fi

tmp=$(mktemp -d /tmp/kelvane-slurm-XXXXXX)
chmod 755 "$tmp"
pids=()
stop() {
    local status=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ "$status" -ne 0 ]; then
        for log in "$tmp"/*.log; do [ -f "$log" ] && { echo "== $log"; tail -n 20 "$log"; }; done >&2
    fi
    rm -rf "$tmp"
}
trap stop EXIT

# Two free ports next to each other, from a range the system does not hand out by itself.
taken=$(ss -Htan | awk '{print $4}' | sed 's/.*://' | sort -u)
port=$((20000 + RANDOM % 10000))
while grep -qx "$port" <<<"$taken" || grep -qx "$((port + 1))" <<<"$taken"; do port=$((port + 2)); done

node=$(hostname -s)
cpus=4
mkdir -p "$tmp/munge" "$tmp/state" "$tmp/spool"
chmod 711 "$tmp/munge"
head -c 1024 /dev/urandom >"$tmp/munge/munge.key"
chmod 400 "$tmp/munge/munge.key"
munged --foreground --force --socket="$tmp/munge/socket" --key-file="$tmp/munge/munge.key" \
    --pid-file="$tmp/munge/munged.pid" --log-file="$tmp/munged.log" --seed-file="$tmp/munge/seed" \
    >"$tmp/munged.out.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$tmp/munge/socket" ] && break; sleep 0.1; done

cat >"$tmp/slurm.conf" <<CONF
ClusterName=kelvanetest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$tmp/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool/%n
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
MailProg=/bin/true
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=sweeps Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$tmp/slurm.conf"
slurmctld -D -f "$SLURM_CONF" >"$tmp/slurmctld.out.log" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >"$tmp/slurmd.out.log" 2>&1 &
pids+=($!)
up=0
for _ in $(seq 300); do
    if sinfo -h -N -o '%T' 2>/dev/null | grep -qE '^(idle|mixed|allocated)'; then up=1; break; fi
    sleep 0.1
done
[ "$up" -eq 1 ] || { echo "slurm.sh: the one-node cluster did not come up" >&2; exit 1; }

# A small sweep of the launch: 24 runs to 150 s, three numbers varied.
mkdir -p "$tmp/sweep"
cp "$here/scenarios/launch.scn" "$here/scenarios/launch.events" "$tmp/sweep/"
cat >"$tmp/sweep/small.sweep" <<SWEEP
SCENARIO launch.scn
EVENTS launch.events
UNTIL 150
RUNS 24
SEED 5
VARY Kite POS 0 normal 0 50
VARY Kite PROPELLANT uniform 0.97 1
VARY EVENT 10 normal 5 0.2 4.5 5.5
SWEEP
"$kelvane" sweep "$tmp/sweep/small.sweep" --out "$tmp/here" -j 3 --no-progress >/dev/null
"$kelvane" sweep "$tmp/sweep/small.sweep" --out "$tmp/cluster" --slurm --tasks 5 --no-progress >"$tmp/cluster.log" 2>&1
cmp "$tmp/here/runs.csv" "$tmp/cluster/runs.csv"
if ls "$tmp/cluster"/part-*.csv >/dev/null 2>&1; then echo "slurm.sh: the tasks' part files were left" >&2; exit 1; fi
rows=$(($(wc -l <"$tmp/cluster/runs.csv") - 1))
echo "slurm.sh: $rows rows from a 5-task job array on the one-node cluster, the same as on this machine"

# Tasks that fail (their work folder cannot be made): their runs are named as
# not flown, the exit status is 1, and --resume flies them.
mkdir -p "$tmp/broken"
touch "$tmp/broken/.work"
if "$kelvane" sweep "$tmp/sweep/small.sweep" --out "$tmp/broken" --slurm --tasks 3 --no-progress >"$tmp/broken.log" 2>&1; then
    echo "slurm.sh: a sweep whose tasks failed ended well" >&2; exit 1
fi
grep -q "24 runs were not flown: tasks 0, 1, 2 of job [0-9]* failed or were cancelled" "$tmp/broken.log" ||
    { echo "slurm.sh: the failed tasks were not named:" >&2; cat "$tmp/broken.log" >&2; exit 1; }
rm "$tmp/broken/.work"
"$kelvane" sweep "$tmp/sweep/small.sweep" --out "$tmp/broken" --slurm --resume --no-progress >>"$tmp/broken.log" 2>&1
cmp "$tmp/here/runs.csv" "$tmp/broken/runs.csv"
echo "slurm.sh: the runs of three failed tasks named, and flown by --resume to the same rows"
echo "checks: 2 passed, 0 failed"
