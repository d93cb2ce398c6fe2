#!/usr/bin/env bash
# Captures the show in parts on a Slurm cluster: a job array of N parts and a join that
# waits for all of them (afterok), each on a node with the same build at the same path and
# OUT's folder shared. Prints the two job ids. A part whose capture fails is requeued (up to
# three times) and redone alone; one already made with the same options is kept.
#   capture-slurm.sh OUT [--parts N] [capture options] [-- sbatch options]
# N is 8 unless given; the capture options (--from, --to, --fps, --size, --crf) go to every
# part and to the join; sbatch's options (--partition, --cpus-per-task, --time …) to both
# jobs. The capture program is CAPTURE_SHOW, else capture-show or the package's
# tollenvarine-capture on PATH. Each job's output goes to OUT.slurm-JOB_TASK.log.
set -euo pipefail
source "$(dirname "$0")/capture-common.sh"
read_capture_line capture-slurm.sh "$@"
capture=$(capture_program capture-slurm.sh)
command -v sbatch > /dev/null || { echo "capture-slurm.sh: no sbatch: this is not a Slurm client (apt-get install slurm-client)" >&2; exit 2; }
# The jobs start in other folders and on other machines.
out=$(realpath -m -- "$capture_out")
parts=$capture_parts

# job_script TAIL COMMAND...: a batch script that runs COMMAND and then TAIL, shell words
# the job's shell reads, on a display of its own (a node's jobs have none; the submitter's,
# which sbatch would pass on, is not theirs). COMMAND's words are quoted, so that none is
# read as shell. Where the command fails and Slurm may run it again, the script asks for that.
job_script() {
    local tail=$1; shift
    printf '#!/bin/bash\nunset DISPLAY\nsh -c %q capture' "$on_a_display"
    printf ' %q' "$@"
    printf ' %s\nstatus=$?\n' "$tail"
    # Not a refusal (status 2, which would fail again), and not forever.
    cat << 'SCRIPT'
task=${SLURM_ARRAY_JOB_ID:+${SLURM_ARRAY_JOB_ID}_${SLURM_ARRAY_TASK_ID}}
if [ "$status" != 0 ] && [ "$status" != 2 ] && [ -n "$task" ] && [ "${SLURM_RESTART_COUNT:-0}" -lt 3 ]; then
    echo "capture-slurm: part $SLURM_ARRAY_TASK_ID ended with status $status; requeued" >&2
    scontrol requeue "$task"
fi
exit "$status"
SCRIPT
}

# The part's number is the array task's.
part_job=$(job_script "--part \"\$SLURM_ARRAY_TASK_ID/$parts\"" "$capture" "$out" "${capture_options[@]}")
join_job=$(job_script "" "$capture" "$out" --join "$parts" "${capture_options[@]}")

submit() { sbatch --parsable "$@" | cut -d';' -f1; }
# A requeued part's log goes on after its first run's.
array=$(submit --job-name=tollenvarine-parts --array="1-$parts" --requeue --open-mode=append \
               --output="$out.slurm-%A_%a.log" "${engine_options[@]}" <<< "$part_job")
join=$(submit --job-name=tollenvarine-join --dependency="afterok:$array" \
              --output="$out.slurm-%j.log" "${engine_options[@]}" <<< "$join_job")
echo "parts: job $array (array 1-$parts); join: job $join, once every part is done; OUT: $out"
