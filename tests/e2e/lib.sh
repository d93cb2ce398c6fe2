# shellcheck shell=bash
# What every end-to-end test stands on: a scratch directory and everything started ended on
# exit, failing with what the show said, waits on conditions rather than fixed sleeps, and
# the show's process started, run in the foreground and awaited. The subjects beside it,
# sourced after this by the tests that use them: display.sh (X, the show's window, keys,
# the editor), wine.sh (the Windows build under Wine), sound.sh (the sound server and its
# recordings), tracks.sh (test tracks and sound statistics), judges.sh (e2e-judge's rules
# on what a recording holds). Helpers take what they need as arguments; the state they
# share (the chosen build, the show's process) is set by helpers, never by a test.
# Usage: source this file (it sets -euo pipefail). From the environment
# (tests/e2e/CMakeLists.txt): E2E_JUDGE, SHOW_BIN, BUILD.
set -euo pipefail

E2E_PIDS=()
E2E_TMP=$(mktemp -d /tmp/tollenvarine-e2e.XXXXXX)
E2E_JUDGE=${E2E_JUDGE:?E2E_JUDGE must name the built e2e-judge}
SHOW_BIN=${SHOW_BIN:?SHOW_BIN must name the show} BUILD=${BUILD:-linux}
E2E_LAUNCHER=()
# shellcheck disable=SC2034  # read by wine.sh and the tests
E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SHOW_STDOUT=$E2E_TMP/stdout SHOW_STDERR=$E2E_TMP/stderr
# The show's caption, its track's path and its size, as show/description.h holds them.
description=$("$E2E_JUDGE" describe)
# shellcheck disable=SC2034  # read by the tests that source this
{ read -r SHOW_CAPTION; read -r SHOW_TRACK; read -r SHOW_WIDTH SHOW_HEIGHT; } <<< "$description"
unset description

# e2e_kill PID...: ends those of the processes this test started that still run. A process
# that ended long ago may have left its number to another's (this machine reuses them within
# minutes), so only a child of this shell is ended.
e2e_kill() {
    local pid
    for pid in "$@"; do
        if is_child "$pid"; then kill "$pid" 2> /dev/null || true; fi
    done
}
is_child() { [ "$(ps -o ppid= -p "$1" 2> /dev/null | tr -d ' ')" = "$$" ]; }
e2e_cleanup() {
    e2e_kill "${E2E_PIDS[@]}"
    wait 2> /dev/null || true
    if [ ${#E2E_LAUNCHER[@]} -gt 0 ]; then wineserver -k 2> /dev/null || true; fi
    # E2E_KEEP=1 keeps what a test recorded and watched, to look at after it.
    if [ "${E2E_KEEP:-0}" = 1 ]; then echo "kept: $E2E_TMP" >&2; else rm -rf "$E2E_TMP"; fi
}
trap e2e_cleanup EXIT

# fail MESSAGE: ends the test, with what the show said on stderr.
fail() {
    echo "FAIL: $*" >&2
    if [ -f "$SHOW_STDERR" ]; then echo "--- show's stderr:" >&2; cat "$SHOW_STDERR" >&2; fi
    exit 1
}

# wait_until SECONDS COMMAND...: polls every 50 ms until COMMAND succeeds; false if it never
# does. COMMAND runs as a condition, so a failure inside it ends nothing.
wait_until() {
    local limit=$1; shift
    local deadline=$(( $(date +%s%N) + limit * 1000000000 ))
    until "$@"; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# decimal EXPRESSION [DECIMALS]: the value of a decimal expression, to 6 decimals or DECIMALS;
# holds EXPRESSION: true when a decimal comparison holds (the shell counts in whole numbers).
decimal() { awk "BEGIN { printf \"%.${2:-6}f\", $1 }" < /dev/null; }
holds() { awk "BEGIN { exit !($1) }" < /dev/null; }
# near VALUE EXPECTED PERCENT: VALUE is within PERCENT of EXPECTED.
near() { [ -n "$1" ] && holds "$1 >= $2 * (1 - $3 / 100) && $1 <= $2 * (1 + $3 / 100)"; }

# launch PROGRAM [ARGS...]: runs PROGRAM of the chosen build in the foreground.
launch() { "${E2E_LAUNCHER[@]}" "$@"; }

# start_show [-C DIR] [VAR=VALUE | -u VAR]... -- PROGRAM [ARGS...]: starts PROGRAM of the
# chosen build in the background from DIR ($E2E_TMP/run by default, where Data/ may be put)
# with the environment so changed, its output in $SHOW_STDOUT and $SHOW_STDERR; SHOW_PID is
# its process.
start_show() {
    local dir=$E2E_TMP/run env=()
    [ "$1" = -C ] && { dir=$2; shift 2; }
    while [ "$1" != -- ]; do env+=("$1"); shift; done
    shift
    mkdir -p "$dir"
    ( cd "$dir" && exec env "${env[@]}" "${E2E_LAUNCHER[@]}" "$@" ) > "$SHOW_STDOUT" 2> "$SHOW_STDERR" &
    SHOW_PID=$!
    E2E_PIDS+=("$SHOW_PID")
}

is_running() { is_child "$SHOW_PID"; }
has_exited() { ! is_running; }

# expect_exit SECONDS STATUS [CONTEXT]: the show ends within SECONDS with STATUS.
expect_exit() {
    local status=0
    wait_until "$1" has_exited || fail "the show did not end within $1 s${3:+ $3}"
    wait "$SHOW_PID" || status=$?
    [ "$status" = "$2" ] || fail "exit status $status, not $2${3:+ $3}"
}
