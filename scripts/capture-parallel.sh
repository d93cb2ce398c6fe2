#!/usr/bin/env bash
# Captures the show in parts with GNU parallel, then joins them: locally by default, or on
# the machines given to parallel (--sshlogin, --slf), each with the same build at the same
# path. The parts are written in each job's working folder: a folder shared at the same path
# (add --wd . to parallel's options), or fetched back with parallel's --return.
#   capture-parallel.sh OUT [--parts N] [capture options] [-- GNU parallel options]
# N is 8 unless given; the capture options (--from, --to, --fps, --size, --crf) go to every
# part and to the join. The capture program is CAPTURE_SHOW, else capture-show or the
# package's tollenvarine-capture on PATH. A part that is already there is kept, so a rerun
# after a lost machine redoes only what is missing.
set -euo pipefail

usage() {
    echo "usage: capture-parallel.sh OUT [--parts N] [capture options] [-- GNU parallel options]" >&2
    exit 2
}
[ $# -ge 1 ] || usage
case "$1" in -h|--help) usage ;; esac
out=$1; shift
parts=8 options=() engine=()
while [ $# -gt 0 ]; do
    case "$1" in
        --) shift; engine=("$@"); break ;;
        --parts) [ $# -ge 2 ] || usage; parts=$2; shift 2 ;;
        --part|--join) echo "capture-parallel.sh: $1 is this script's to give" >&2; exit 2 ;;
        *) options+=("$1"); shift ;;
    esac
done
[[ $parts =~ ^[1-9][0-9]{0,3}$ ]] || { echo "capture-parallel.sh: --parts $parts: a whole number from 1 to 9999" >&2; exit 2; }

capture=${CAPTURE_SHOW:-$(command -v capture-show || command -v tollenvarine-capture || true)}
if [ -z "$capture" ]; then
    echo "capture-parallel.sh: no capture program: set CAPTURE_SHOW, or put capture-show or tollenvarine-capture on PATH" >&2
    exit 2
fi
command -v parallel > /dev/null || { echo "capture-parallel.sh: GNU parallel is not installed (apt-get install parallel)" >&2; exit 2; }

# Each part on a display of its own where its machine has none. The words travel to the
# job's shell quoted by parallel (-q), so no part of them is read as shell there.
# shellcheck disable=SC2016  # expanded by the job's shell
part=(sh -c 'if [ -n "${DISPLAY:-}" ]; then exec "$@"; else exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi' part
      "$capture" "$out" --part "{}/$parts" "${options[@]}")
seq 1 "$parts" | parallel -q --halt soon,fail=1 "${engine[@]}" "${part[@]}"
exec "$capture" "$out" --join "$parts" "${options[@]}"
