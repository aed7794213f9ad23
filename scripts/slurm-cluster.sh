#!/usr/bin/env bash
# A one-node Slurm cluster on this machine, for trying tarvelin-cli's job
# arrays (tarvelin-cli slurm) and for CI: Debian's munge, slurmctld and
# slurmd, started without systemd.
#
#   scripts/slurm-cluster.sh start   starts munged, slurmctld and slurmd and
#                                    waits until the node takes jobs
#   scripts/slurm-cluster.sh stop    stops them by their process ids
#
# Everything lives in $TARVELIN_SLURM_DIR (default /tmp/tarvelin-slurm): the
# configuration, the daemons' logs and pid files, the controller's state.
# Slurm's commands find the configuration through SLURM_CONF:
#   export SLURM_CONF=$TARVELIN_SLURM_DIR/slurm.conf
# Needs root (slurmd starts jobs as their users) and the Debian packages
# munge, slurmctld, slurmd and slurm-client.
#
# Each daemon runs in the foreground of its own session (setsid), with its
# input from /dev/null and its output in its log, so that it never holds the
# output pipe of whoever started it (a CI runner waits for that pipe to
# close); its pid is written beside the configuration, and stop ends exactly
# those processes.
set -euo pipefail

DIR=${TARVELIN_SLURM_DIR:-/tmp/tarvelin-slurm}
CONF=$DIR/slurm.conf

# Starts a daemon in a session of its own: start_daemon NAME COMMAND...
start_daemon() {
    local name=$1
    shift
    setsid "$@" </dev/null >"$DIR/$name.out" 2>&1 &
    echo $! >"$DIR/$name.pid"
}

# Stops the daemon whose pid file is DIR/NAME.pid, waiting up to 10 s.
stop_daemon() {
    local file=$DIR/$1.pid pid i
    [ -f "$file" ] || return 0
    pid=$(cat "$file")
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        for i in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$file"
}

start() {
    for tool in munged slurmctld slurmd sbatch sinfo; do
        command -v "$tool" >/dev/null ||
            { echo "slurm-cluster: $tool is missing (apt-get install munge slurmctld slurmd slurm-client)" >&2; return 1; }
    done
    [ "$(id -u)" -eq 0 ] || { echo "slurm-cluster: start needs root" >&2; return 1; }
    if [ -f "$DIR/slurmctld.pid" ] && kill -0 "$(cat "$DIR/slurmctld.pid")" 2>/dev/null; then
        echo "slurm-cluster: already running (SLURM_CONF=$CONF)" >&2
        return 0
    fi
    mkdir -p "$DIR/state" "$DIR/spool"

    # munge: the key the package made (or a new one), its socket in /run/munge.
    mkdir -p /run/munge /var/log/munge /var/lib/munge
    chown munge:munge /run/munge /var/log/munge /var/lib/munge
    chmod 0755 /run/munge
    if [ ! -s /etc/munge/munge.key ]; then
        dd if=/dev/urandom of=/etc/munge/munge.key bs=1 count=1024 2>/dev/null
        chown munge:munge /etc/munge/munge.key
        chmod 0400 /etc/munge/munge.key
    fi
    start_daemon munged setpriv --reuid=munge --regid=munge --init-groups munged --foreground
    local i
    for i in $(seq 50); do
        [ -S /run/munge/munge.socket.2 ] && break
        sleep 0.1
    done

    # One node, described as slurmd sees this machine.
    local host node
    host=$(hostname -s)
    node=$(slurmd -C | grep '^NodeName=')
    cat >"$CONF" <<CONF
ClusterName=tarvelin
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
StateSaveLocation=$DIR/state
SlurmdSpoolDir=$DIR/spool
SlurmctldPidFile=$DIR/slurmctld.daemon.pid
SlurmdPidFile=$DIR/slurmd.daemon.pid
SlurmctldLogFile=$DIR/slurmctld.log
SlurmdLogFile=$DIR/slurmd.log
MailProg=/bin/true
MinJobAge=5
SchedulerParameters=batch_sched_delay=0
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
$node State=UNKNOWN
PartitionName=main Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF

    start_daemon slurmctld slurmctld -D -i -f "$CONF"
    start_daemon slurmd slurmd -D -f "$CONF"

    # Ready when the node is idle.
    export SLURM_CONF=$CONF
    for i in $(seq 150); do
        if sinfo -h -o %T 2>/dev/null | grep -q '^idle'; then
            echo "slurm-cluster: one node up; export SLURM_CONF=$CONF"
            return 0
        fi
        sleep 0.2
    done
    echo "slurm-cluster: the node did not come up; the logs:" >&2
    tail -n 20 "$DIR"/*.out "$DIR"/*.log >&2 || true
    stop
    return 1
}

stop() {
    # Jobs still queued or running are cancelled first, so that no task
    # outlives the daemons that started it.
    local i
    if [ -f "$DIR/slurmctld.pid" ] && kill -0 "$(cat "$DIR/slurmctld.pid")" 2>/dev/null; then
        SLURM_CONF=$CONF scancel --user="$(id -un)" 2>/dev/null || true
        for i in $(seq 100); do
            [ -z "$(SLURM_CONF=$CONF squeue -h -o %i 2>/dev/null)" ] && break
            sleep 0.1
        done
    fi
    stop_daemon slurmd
    stop_daemon slurmctld
    stop_daemon munged
}

case "${1:-}" in
start) start ;;
stop) stop ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
