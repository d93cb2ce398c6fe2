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
source "$(dirname "$0")/capture-common.sh"
read_capture_line capture-parallel.sh "$@"
capture=$(capture_program capture-parallel.sh)
command -v parallel > /dev/null || { echo "capture-parallel.sh: GNU parallel is not installed (apt-get install parallel)" >&2; exit 2; }

# The words travel to the job's shell quoted by parallel (-q), so no part of them is read as
# shell there.
part=(sh -c "$on_a_display" part "$capture" "$capture_out" --part "{}/$capture_parts" "${capture_options[@]}")
seq 1 "$capture_parts" | parallel -q --halt soon,fail=1 "${engine_options[@]}" "${part[@]}"
exec "$capture" "$capture_out" --join "$capture_parts" "${capture_options[@]}"
