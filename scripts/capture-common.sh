# shellcheck shell=bash
# shellcheck disable=SC2034  # what it reads and makes is for the scripts that source it
# What the scripts that capture the show in parts share (capture-parallel.sh and
# capture-slurm.sh): their command line, the capture program they run, and the few lines
# that give a part a display of its own on a machine that has none. Sourced, not run.

# read_capture_line SCRIPT ARGS...: reads "OUT [--parts N] [capture options] [-- options of
# the engine]" into capture_out, capture_parts (8 unless given), capture_options and
# engine_options; a bad line ends SCRIPT with a line on stderr and status 2.
read_capture_line() {
    local script=$1; shift
    local usage="usage: $script OUT [--parts N] [capture options] [-- options for the engine]"
    case "${1:-}" in
        "") echo "$usage" >&2; exit 2 ;;
        -h|--help) echo "$usage"; exit 0 ;;
    esac
    capture_out=$1; shift
    capture_parts=8 capture_options=() engine_options=()
    while [ $# -gt 0 ]; do
        case "$1" in
            --) shift; engine_options=("$@"); break ;;
            --parts) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; capture_parts=$2; shift 2 ;;
            --part|--join) echo "$script: $1 is this script's to give" >&2; exit 2 ;;
            *) capture_options+=("$1"); shift ;;
        esac
    done
    [[ $capture_parts =~ ^[1-9][0-9]{0,3}$ ]] \
        || { echo "$script: --parts $capture_parts: a whole number from 1 to 9999" >&2; exit 2; }
}

# capture_program SCRIPT: the capture program's full path: CAPTURE_SHOW, else capture-show or
# the package's tollenvarine-capture on PATH; none ends SCRIPT with status 2.
capture_program() {
    local found=${CAPTURE_SHOW:-$(command -v capture-show || command -v tollenvarine-capture || true)}
    if [ -z "$found" ]; then
        echo "$1: no capture program: set CAPTURE_SHOW, or put capture-show or tollenvarine-capture on PATH" >&2
        exit 2
    fi
    # Jobs start in other folders, on other machines: the same path is the same build there.
    case "$found" in /*) ;; *) found=$(cd "$(dirname "$found")" && pwd)/$(basename "$found") ;; esac
    echo "$found"
}

# A POSIX shell script that runs its arguments on $DISPLAY where there is one, else on an
# X server of its own: Xvfb picks a free display number itself (-displayfd), so that parts
# started together on one machine do not race for the same one, as xvfb-run -a does.
on_a_display=$(cat << 'SCRIPT'
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$dir/display" 2> "$dir/log" &
server=$!
trap 'kill "$server" 2> /dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT
tries=0
until [ -s "$dir/display" ]; do
    if ! kill -0 "$server" 2> /dev/null || [ "$tries" -ge 300 ]; then
        echo "no X server came up: $(tail -n 3 "$dir/log")" >&2; exit 1
    fi
    tries=$((tries + 1)); sleep 0.1
done
DISPLAY=:$(cat "$dir/display"); export DISPLAY
"$@"
SCRIPT
)
