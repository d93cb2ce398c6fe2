#!/usr/bin/env bash
# scripts/capture-slurm.sh on a Slurm cluster of one node that this test starts on 127.0.0.1
# (Debian's slurmctld, slurmd and munged, with a configuration, a key and ports of its own,
# stopped at its end): two seconds at 20 frames a second in three parts and the join, one
# part's capture killed once on its way (Slurm requeues the part and it is made again,
# alone, after Slurm's requeue delay of two minutes), and the joined file against the range
# captured whole, as the parts test judges.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
source "$(dirname "$0")/video.sh"
capture=${CAPTURE_SHOW:?CAPTURE_SHOW must name the tool}
for command in slurmctld slurmd munged sbatch scontrol; do
    command -v "$command" > /dev/null || fail "no $command: Debian's slurm-wlm and munge are needed"
done
start_display
make_tone_track 12 "$E2E_TMP/run"
cluster=$E2E_TMP/cluster
mkdir -p "$cluster/state" "$cluster/spool"

# free_port: a TCP port on 127.0.0.1 that nothing listens on.
free_port() {
    local port
    for _ in $(seq 50); do
        port=$(( 20000 + RANDOM % 20000 ))
        ss -Htln "sport = :$port" | grep -q . || { echo "$port"; return 0; }
    done
    fail "no free port for the cluster"
}

# Munge, which Slurm signs its messages with, on a socket and key of this test's.
dd if=/dev/urandom of="$cluster/munge.key" bs=1024 count=1 status=none
chmod 400 "$cluster/munge.key"
munged --force --key-file="$cluster/munge.key" --socket="$cluster/munge.socket" \
    --pid-file="$cluster/munged.pid" --log-file="$cluster/munged.log" \
    --seed-file="$cluster/munged.seed" || fail "munged did not start: $(cat "$cluster/munged.log" 2> /dev/null)"
wait_until 10 test -S "$cluster/munge.socket" || fail "munged made no socket"
munge_pid=$(cat "$cluster/munged.pid")

user=$(id -un)
cpus=$(nproc)
cat > "$cluster/slurm.conf" << EOF
ClusterName=tollenvarine-test
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$cluster/munge.socket
CredType=cred/munge
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool/%n
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/slurmctld.log
SlurmdLogFile=$cluster/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
SlurmdParameters=config_overrides
NodeName=tvnode NodeAddr=127.0.0.1 NodeHostname=$(hostname -s) CPUs=$cpus State=UNKNOWN
PartitionName=capture Nodes=tvnode Default=YES MaxTime=INFINITE State=UP OverSubscribe=NO
EOF
export SLURM_CONF=$cluster/slurm.conf

slurmctld -D -f "$SLURM_CONF" > "$cluster/slurmctld.out" 2>&1 &
E2E_PIDS+=("$!")
slurmd -D -N tvnode -f "$SLURM_CONF" > "$cluster/slurmd.out" 2>&1 &
E2E_PIDS+=("$!")
stop_cluster() {
    scontrol shutdown > /dev/null 2>&1 || true
    wait_until 20 cluster_stopped || e2e_kill "${E2E_PIDS[@]}"
    kill "$munge_pid" 2> /dev/null || true
}
cluster_stopped() { ! scontrol ping > /dev/null 2>&1; }
node_idle() { [ "$(sinfo -h -n tvnode -o %t 2> /dev/null)" = idle ]; }
wait_until 60 node_idle || {
    stop_cluster
    fail "the node did not come up: $(tail -n 5 "$cluster/slurmctld.log" "$cluster/slurmd.log" 2> /dev/null)"
}
echo "a cluster of one node ($cpus CPUs) on 127.0.0.1"

cd "$E2E_TMP/run"
range=(--from 3 --to 5 --fps 20 --size 640x480)
"$capture" whole.mp4 "${range[@]}" > /dev/null 2> whole.err || fail "the whole capture failed: $(tail -c 300 whole.err)"

# The capture program as the jobs see it: part 2's first capture killed on its way, as a lost
# machine would lose it (a program that finished first could not be), the rest as they are.
cat > killing-capture << EOF
#!/bin/sh
case " \$* " in
    *" --part 2/3 "*)
        if mkdir "$E2E_TMP/killed-once" 2> /dev/null; then
            "$capture" "\$@" & capture=\$!
            kill -KILL "\$capture"
            wait "\$capture"
            exit
        fi ;;
esac
exec "$capture" "\$@"
EOF
chmod +x killing-capture

# Each part on one core of its own, so that the three run side by side.
submitted=$(CAPTURE_SHOW=$PWD/killing-capture "$E2E_ROOT/scripts/capture-slurm.sh" joined.mp4 --parts 3 "${range[@]}" \
            -- --cpus-per-task=1) || { stop_cluster; fail "capture-slurm.sh failed: $submitted"; }
echo "$submitted"
read -r array join <<< "$(sed -n 's/^parts: job \([0-9]*\) .*join: job \([0-9]*\),.*/\1 \2/p' <<< "$submitted")"
if [ -z "$array" ] || [ -z "$join" ]; then stop_cluster; fail "capture-slurm.sh printed no job ids"; fi

job_state() { scontrol -o show job "$1" 2> /dev/null | grep -o 'JobState=[A-Z_]*' | cut -d= -f2; }
join_ended() { case "$(job_state "$join")" in COMPLETED|FAILED|CANCELLED|TIMEOUT) true ;; *) false ;; esac; }
# A requeued job waits out Slurm's requeue delay, two minutes (the lifetime of the credential
# its first run had); its owner may let it start at once, as the test does.
requeued() { scontrol -o show job "${array}_2" 2> /dev/null | grep -q 'Restarts=[1-9]'; }
wait_until 120 requeued || { stop_cluster; fail "part 2 was not requeued: $(squeue 2>&1)"; }
scontrol update JobId="${array}_2" StartTime=now || { stop_cluster; fail "cannot let part 2 start again at once"; }
wait_until 300 join_ended || { stop_cluster; fail "the join did not end: $(squeue 2>&1)"; }
state=$(job_state "$join")
restarts=$(scontrol -o show job "${array}_2" | grep -o 'Restarts=[0-9]*' | cut -d= -f2)
echo "the join (job $join) ended $state; part 2 (job ${array}_2), killed once, was run $((restarts + 1)) times"
stop_cluster
[ "$state" = COMPLETED ] || fail "the join ended $state: $(cat "joined.mp4.slurm-$join.log" 2> /dev/null)"
{ [ "${restarts:-0}" -ge 1 ] && grep -q "requeued" "joined.mp4.slurm-${array}_2.log"; } \
    || fail "part 2 was not requeued after its capture was killed: $(cat "joined.mp4.slurm-${array}_2.log")"
grep "requeued" "joined.mp4.slurm-${array}_2.log"
for k in 1 3; do
    r=$(grep -c "requeued" "joined.mp4.slurm-${array}_$k.log" || true)
    [ "$r" = 0 ] || fail "part $k was requeued too"
done

judge_video joined.mp4 20
same_as_whole joined.mp4 whole.mp4 || fail "the capture by Slurm has other frame times or sound than the whole capture"
echo "by Slurm, three parts and a join: the whole capture's 40 frames, their times and its sound"
echo "capture slurm test passed"
