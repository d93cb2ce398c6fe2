# Helpers for the end-to-end tests: a private X display with a window manager, the show
# started in a scratch directory, and waits on conditions rather than fixed sleeps.
# Usage: source this file, then call start_display; everything is cleaned up on exit.
set -u

E2E_PIDS=()
E2E_TMP=$(mktemp -d /tmp/tollenvarine-e2e.XXXXXX)
SHOW_BIN=${SHOW_BIN:?SHOW_BIN must name the built executable}

cleanup() {
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$E2E_TMP"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$E2E_TMP/stderr" ] && { echo "--- show's stderr:" >&2; cat "$E2E_TMP/stderr" >&2; }
    exit 1
}

# wait_until SECONDS COMMAND...: polls every 50 ms until COMMAND succeeds.
wait_until() {
    local limit=$1; shift
    local deadline=$(( $(date +%s%N) + limit * 1000000000 ))
    until "$@"; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

start_display() {
    local size=${1:-1280x1024x24} attempt number xvfb wm
    # Xvfb -displayfd takes the lowest free number, the one another test's server has just
    # given up; twice here a display so taken became unreachable moments after it answered,
    # as if the old server's shutdown had removed the new one's socket. A number drawn from
    # a wide range is seldom one just given up, and a display or window manager that does
    # not come up is replaced as a whole. (xvfb-run counts down from 99, below this range.)
    for attempt in 1 2 3; do
        number=$(( 100 + RANDOM % 900 ))
        [ -e "/tmp/.X$number-lock" ] && continue
        Xvfb ":$number" -screen 0 "$size" -nolisten tcp >> "$E2E_TMP/xvfb.log" 2>&1 &
        xvfb=$!
        E2E_PIDS+=($xvfb)
        export DISPLAY=":$number"
        if wait_until 10 display_ready "$xvfb"; then
            [ "${E2E_NO_WM:-0}" = 1 ] && return 0
            # Once in a while, on a busy machine, openbox has not come up within ten seconds.
            openbox --sm-disable >> "$E2E_TMP/wm.log" 2>&1 &
            wm=$!
            E2E_PIDS+=($wm)
            wait_until 15 wm_ready && return 0
            kill "$wm" 2> /dev/null
        fi
        kill "$xvfb" 2> /dev/null
    done
    fail "no display with a window manager came up: $(tail -n 5 "$E2E_TMP/xvfb.log" "$E2E_TMP/wm.log" 2> /dev/null)"
}

# display_ready PID: the server PID is running and answers on $DISPLAY.
display_ready() { kill -0 "$1" 2> /dev/null && xdpyinfo > /dev/null 2>&1; }
wm_ready() { wmctrl -m > /dev/null 2>&1; }

# use_wine_prefix DIR: Wine runs in $WINEPREFIX, or else in DIR, which is made on first use
# (after start_display: wineboot wants a display).
use_wine_prefix() {
    export WINEPREFIX=${WINEPREFIX:-$1}
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i > "$E2E_TMP/wineboot.log" 2>&1 || fail "cannot create the Wine prefix"
        wineserver -w
    fi
}

# start_show [ENV=VALUE...]: runs $SHOW_BIN with the arguments in SHOW_ARGS from SHOW_DIR,
# $E2E_TMP/run unless set (where Data/ may be put).
SHOW_ARGS=()
start_show() {
    local dir=${SHOW_DIR:-$E2E_TMP/run}
    mkdir -p "$dir"
    ( cd "$dir" && exec env "$@" "$SHOW_BIN" "${SHOW_ARGS[@]}" ) \
        > "$E2E_TMP/stdout" 2> "$E2E_TMP/stderr" &
    SHOW_PID=$!
    E2E_PIDS+=($SHOW_PID)
}

# Each test has a display of its own, so the caption finds the show's window (also when
# Wine runs it in a process other than the one started).
show_window() { xdotool search --onlyvisible --name 'Tollenvarine - Korvex 2011' 2>/dev/null | head -n1; }
has_window() { [ -n "$(show_window)" ]; }

title() { xdotool getwindowname "$(show_window)" 2>/dev/null; }

# The variable editor's window, by its title.
editor_window() { xdotool search --onlyvisible --name '^Edit Demo Variables$' 2> /dev/null | head -n1; }
has_editor() { [ -n "$(editor_window)" ]; }
no_editor() { ! has_editor; }

# The show time that the title reports, or nothing.
title_time() { title | sed -n 's/^-=> Tollenvarine - Korvex 2011 <=-  \([0-9]*\)  .*$/\1/p'; }

time_beyond() { local t; t=$(title_time); [ -n "$t" ] && [ "$t" -gt "$1" ]; }

is_running() { kill -0 "$SHOW_PID" 2>/dev/null; }
has_exited() { ! is_running; }

# wait_exit SECONDS: waits for the show to end and sets EXIT_STATUS.
wait_exit() {
    wait_until "$1" has_exited || fail "the show did not end within $1 s"
    wait "$SHOW_PID"
    EXIT_STATUS=$?
}

press() { xdotool key --window "$(show_window)" "$1"; }
focus_show() { xdotool windowactivate --sync "$(show_window)" > /dev/null 2>&1; }
# escape_ends_show SECONDS [CONTEXT]: Escape to the show ends it with status 0 in time.
escape_ends_show() {
    press Escape
    wait_exit "$1"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS${2:+ $2}"
}

# A private PulseAudio server with one null sink, paced in real time as a sound card is;
# programs started afterwards play into it (PULSE_SERVER), and record_start records it.
start_pulse() {
    local dir="$E2E_TMP/pulse"
    mkdir -p "$dir"
    XDG_RUNTIME_DIR="$dir" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no --log-target=file:"$dir/log" -F /dev/null \
        --load="module-null-sink sink_name=show rate=44100 channels=2" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/socket" &
    E2E_PIDS+=($!)
    export PULSE_SERVER="unix:$dir/socket"
    wait_until 10 pactl info > /dev/null 2>&1 || fail "PulseAudio did not start: $(cat "$dir/log")"
}

# record_start FILE: records what the null sink plays, 16-bit stereo at 44100 Hz, in small
# pieces, so that the file's length follows the sink's clock; record_stop ends the recording.
record_start() {
    parec -d show.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 > "$1" &
    RECORD_PID=$!
    E2E_PIDS+=($RECORD_PID)
}
record_stop() {
    kill "$RECORD_PID" 2> /dev/null
    wait "$RECORD_PID" 2> /dev/null
}

# install_position_track SECONDS: puts a track that tells its own position, second by second
# (tests/support/position_track.cpp), where a show started by start_show opens it.
install_position_track() {
    mkdir -p "$E2E_TMP/run/Data"
    "$POSITION_TRACK" make "$E2E_TMP/track.wav" "$1" || fail "cannot make the position track"
    lame --quiet -b 128 "$E2E_TMP/track.wav" "$E2E_TMP/run/Data/Brennwald_Spot.mp3" \
        || fail "lame cannot encode the position track"
    rm -f "$E2E_TMP/track.wav"
}
