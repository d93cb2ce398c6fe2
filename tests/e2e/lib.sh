# shellcheck shell=bash
# The end-to-end tests' one helper library: a private X display with a window manager, the
# show started in a scratch directory and found by its caption, its sound made, recorded
# and measured, and waits on conditions rather than fixed sleeps. Helpers take what they
# need as arguments; the state they share (the chosen build, the show's process) is set by
# helpers here, never by a test. Rules on marks and fades live in e2e-judge, not here.
# Usage: source this file (it sets -euo pipefail); everything started is ended on exit.
# From the environment (tests/e2e/CMakeLists.txt): E2E_JUDGE, SHOW_BIN, BUILD.
set -euo pipefail

E2E_PIDS=()
E2E_TMP=$(mktemp -d /tmp/tollenvarine-e2e.XXXXXX)
E2E_JUDGE=${E2E_JUDGE:?E2E_JUDGE must name the built e2e-judge}
SHOW_BIN=${SHOW_BIN:?SHOW_BIN must name the show} BUILD=${BUILD:-linux}
E2E_LAUNCHER=()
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

# start_display [WIDTHxHEIGHT]: a private X display, 1280x1024 unless given, with openbox as
# its window manager; start_display_without_wm [WIDTHxHEIGHT]: the display alone. A second
# call moves later programs to a new display; the earlier one stays until the end.
# shellcheck disable=SC2120  # the size is optional
start_display() { e2e_display openbox "${1:-1280x1024}"; }
# shellcheck disable=SC2120  # the size is optional
start_display_without_wm() { e2e_display none "${1:-1280x1024}"; }
e2e_display() {
    local attempt number xvfb wm
    # Xvfb -displayfd takes the lowest free number, one another test's server may just have
    # given up and whose socket its shutdown then removes; a number drawn from a wide range
    # seldom is, and a display or window manager that does not come up is replaced whole.
    # (xvfb-run counts down from 99, below this range.)
    for attempt in 1 2 3; do
        number=$(( 100 + RANDOM % 900 ))
        [ -e "/tmp/.X$number-lock" ] && continue
        Xvfb ":$number" -screen 0 "${2}x24" -nolisten tcp >> "$E2E_TMP/xvfb.log" 2>&1 &
        xvfb=$!
        E2E_PIDS+=("$xvfb")
        export DISPLAY=":$number"
        if wait_until 10 display_ready "$xvfb"; then
            [ "$1" = none ] && return 0
            openbox --sm-disable >> "$E2E_TMP/wm.log" 2>&1 &
            wm=$!
            E2E_PIDS+=("$wm")
            # A busy machine may take longer than ten seconds to bring openbox up.
            wait_until 15 wm_ready && return 0
            kill "$wm" 2> /dev/null || true
        fi
        kill "$xvfb" 2> /dev/null || true
    done
    fail "no display with a window manager came up after $attempt tries: $(tail -n 5 "$E2E_TMP/xvfb.log" "$E2E_TMP/wm.log" 2> /dev/null)"
}
# display_ready PID: the server PID is running and answers on $DISPLAY.
display_ready() { kill -0 "$1" 2> /dev/null && xdpyinfo > /dev/null 2>&1; }
wm_ready() { wmctrl -m > /dev/null 2>&1; }

# use_build linux|windows [--sound]: how start_show and launch start programs: as they are,
# or under Wine in its one prefix (made on first use: after start_display, as wineboot
# wants a display), with Wine's sound drivers off unless --sound.
use_build() {
    case "$1" in
        linux) E2E_LAUNCHER=() ;;
        windows)
            E2E_LAUNCHER=(wine)
            export WINEPREFIX=${WINEPREFIX:-$E2E_ROOT/build/windows/wineprefix} WINEDEBUG=-all
            export WINEDLLOVERRIDES="winemenubuilder.exe=d"
            [ "${2:-}" = --sound ] || WINEDLLOVERRIDES+=";winealsa.drv,winepulse.drv=d"
            if [ ! -f "$WINEPREFIX/system.reg" ]; then
                wineboot -i > "$E2E_TMP/wineboot.log" 2>&1 || fail "cannot create the Wine prefix"
                wineserver -w
            fi ;;
        *) fail "use_build: no build '$1'" ;;
    esac
}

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

# The show's window, found by its caption: each test has a display of its own, and under
# Wine the window may belong to a process other than the one started.
show_window() {
    local ids
    ids=$(xdotool search --onlyvisible --name "^$SHOW_CAPTION" 2> /dev/null) || return 1
    echo "${ids%%$'\n'*}"
}
has_window() { show_window > /dev/null; }
window_title() { xdotool getwindowname "$(show_window)" 2> /dev/null; }
# window_size WINDOW: "WIDTH HEIGHT" of its client area.
window_size() { xwininfo -id "$1" | sed -nE 's/^ *(Width|Height): *//p' | paste -sd' '; }

# time_in_title TITLE: the show time (ms) that a title of the show's reports after the
# caption; false for another title. title_time: the one the show's window has now.
time_in_title() { [[ $1 =~ ^"$SHOW_CAPTION  "([0-9]+)"  " ]] && echo "${BASH_REMATCH[1]}"; }
title_time() {
    local title
    title=$(window_title) && time_in_title "$title"
}
time_beyond() { local t; t=$(title_time) && [ "$t" -gt "$1" ]; }

press() { xdotool key --window "$(show_window)" "$1"; }
# focus_show: the show's window takes the keyboard (xdotool may complain of a property the
# window manager lacks; whether the window is active is what matters, and keys tell).
focus_show() { xdotool windowactivate --sync "$(show_window)" > /dev/null 2>&1 || true; }
# escape_ends_show SECONDS [CONTEXT]: Escape to the show ends it with status 0 in time.
escape_ends_show() {
    press Escape
    expect_exit "$1" 0 "${2:-}"
}

# The variable editor's window, by its title.
editor_window() {
    local ids
    ids=$(xdotool search --onlyvisible --name '^Edit Demo Variables$' 2> /dev/null) || return 1
    echo "${ids%%$'\n'*}"
}
has_editor() { editor_window > /dev/null; }
no_editor() { ! has_editor; }
focus_editor() { xdotool windowactivate --sync "$(editor_window)" > /dev/null 2>&1 || true; }
# open_editor SECONDS [CONTEXT]: Space in the show's window opens the editor in time.
open_editor() {
    focus_show
    xdotool key space
    wait_until "$1" has_editor || fail "Space did not open the editor${2:+ $2}"
}
# commit_in_editor ROW VALUE: types VALUE into the editor's box in ROW (0 is the first,
# which has the keyboard; a Tab moves on and selects the next box's text) and commits it
# with a Tab.
commit_in_editor() {
    local tab
    focus_editor
    for ((tab = 0; tab < $1; tab++)); do xdotool key Tab; done
    xdotool type "$2"
    xdotool key Tab
}
# close_editor SECONDS [CONTEXT]: Escape in the editor closes it in time.
close_editor() {
    focus_editor
    xdotool key Escape
    wait_until "$1" no_editor || fail "Escape in the editor did not close it${2:+ $2}"
}

# A private PulseAudio server with one null sink, paced in real time as a sound card is;
# programs started afterwards play into it (PULSE_SERVER), and record_start records it.
start_pulse() {
    local dir=$E2E_TMP/pulse
    mkdir -p "$dir"
    XDG_RUNTIME_DIR="$dir" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no --log-target=file:"$dir/log" -F /dev/null \
        --load="module-null-sink sink_name=show rate=44100 channels=2" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/socket" &
    E2E_PIDS+=("$!")
    export PULSE_SERVER="unix:$dir/socket"
    wait_until 10 pactl info > /dev/null 2>&1 || fail "PulseAudio did not start: $(cat "$dir/log")"
}

# record_start FILE [LATENCY-MS]: records what the null sink plays, 16-bit stereo at 44100 Hz,
# in small pieces, so that the file's length follows the sink's clock; record_stop ends it.
# The sink hands its monitor what it plays ahead by the recorder's latency (10 ms unless
# given), and what it has handed over does not change when the sink renders it again (a
# fade that a program writes into what it has queued): recorded at 10 ms such a fade came
# 7 to 10 ms late, at 2 ms 3 to 5 ms. A recorder that short makes the server's delay report
# wander, though (two wrong moves of the music in the full run, at 2 ms on two cores), so
# only short runs that judge such sound take it. It returns once the recording runs: the recorder may take most
# of a second to connect, and what starts meanwhile would not be heard.
record_start() {
    parec -d show.monitor --format=s16le --rate=44100 --channels=2 --raw \
        --latency-msec="${2:-10}" > "$1" &
    E2E_RECORD_PID=$!
    E2E_PIDS+=("$E2E_RECORD_PID")
    wait_until 10 test -s "$1" || fail "the recorder did not start"
}
record_stop() {
    kill "$E2E_RECORD_PID" 2> /dev/null || true
    wait "$E2E_RECORD_PID" 2> /dev/null || true
}

# install_track WAV DIR: WAV, encoded, as the show's track where a show started in DIR
# opens it.
install_track() {
    mkdir -p "$(dirname "$2/$SHOW_TRACK")"
    lame --quiet "$1" "$2/$SHOW_TRACK" || fail "lame cannot encode $1"
}
# make_tone_track SECONDS DIR: a 440 Hz tone at half of full scale as the show's track.
make_tone_track() {
    sox -n -r 44100 -c 2 "$E2E_TMP/tone.wav" synth "$1" sine 440 vol 0.5 2> /dev/null \
        || fail "sox cannot make the test tone"
    install_track "$E2E_TMP/tone.wav" "$2"
    rm -f "$E2E_TMP/tone.wav"
}
# make_position_track SECONDS DIR: a track that tells its own position, second by second
# (tests/support/position_track.h), as the show's track.
make_position_track() {
    "$E2E_JUDGE" make-track "$E2E_TMP/track.wav" "$1" || fail "cannot make the position track"
    install_track "$E2E_TMP/track.wav" "$2"
    rm -f "$E2E_TMP/track.wav"
}

# sound_stat rms|frequency|peak FILE START LENGTH: one of sox's statistics of the left
# channel of FILE (raw 16-bit stereo at 44100 Hz) over LENGTH seconds from START; a START
# of "onset+S" counts from where the sound first rises above 1 % of full scale.
sound_stat() {
    local key start=$3 from_onset=()
    case "$1" in
        rms) key='RMS +amplitude' ;;
        frequency) key='Rough +frequency' ;;
        peak) key='Maximum +amplitude' ;;
        *) fail "sound_stat: no statistic '$1'" ;;
    esac
    if [[ $start == onset+* ]]; then from_onset=(silence 1 0.001 1%); start=${start#onset+}; fi
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$2" -n remix 1 "${from_onset[@]}" trim "$start" "$4" \
        stat 2>&1 | sed -nE "s/^$key: *//p"
}
# raw_seconds FILE: how long a raw 16-bit stereo recording at 44100 Hz lasts.
raw_seconds() { decimal "$(stat -c %s "$1") / 4 / 44100"; }

# judge_marks NAME RAW [RULE...]: reads the position track's marks from the recording RAW
# into NAME.marks and judges them by the rule (tests/support/e2e_judge.cpp: marks).
judge_marks() {
    local name=$1 raw=$2; shift 2
    "$E2E_JUDGE" read-marks "$raw" > "$E2E_TMP/$name.marks"
    "$E2E_JUDGE" marks "$name" "$E2E_TMP/$name.marks" "$@"
}

# watch_length FILE: until killed, lines of "wall-µs bytes": the recording's length, and the
# wall clock right after reading it.
watch_length() {
    local bytes
    while :; do
        bytes=$(stat -c %s "$1" 2> /dev/null) || bytes=0
        echo "${EPOCHREALTIME/./} $bytes"
        sleep 0.01
    done
}
# watch_title_times: until killed, a line "wall-µs show-ms" whenever the title's show time
# changes, the wall clock taken right after reading it. SDL hands a title to the X server at
# once; Wine only when the window's thread next looks at its messages, a frame or two late,
# so under Wine the title is read as Windows holds it, by a helper of our own.
watch_title_times() {
    if [ "$BUILD" = windows ]; then exec wine "$TITLE_WATCH" 300; fi
    local window="" title time last=""
    while :; do
        [ -n "$window" ] || window=$(show_window) || window=""
        title=""
        [ -z "$window" ] || title=$(xdotool getwindowname "$window" 2> /dev/null) || title=""
        if time=$(time_in_title "$title") && [ "$time" != "$last" ]; then
            last=$time
            echo "${EPOCHREALTIME/./} $last"
        fi
    done
}

# recording_reaches NAME SHOW-MS: NAME.raw, placed by what its watches (NAME.length,
# NAME.titles) have written so far, holds the sound up to SHOW-MS of show time: what a
# judge reads is in the file, however far the sink and the recorder lag.
recording_reaches() {
    local shift bytes
    read -r shift _ <<< "$("$E2E_JUDGE" place "$E2E_TMP/$1.length" "$E2E_TMP/$1.titles" 2> /dev/null)" \
        || return 1
    [ -n "$shift" ] && bytes=$(stat -c %s "$E2E_TMP/$1.raw") || return 1
    holds "$bytes / 176.4 + $shift >= $2"
}

# placing NAME: "SHIFT ZERO": the recording's time plus SHIFT is show time (ms); the show
# clock's zero on the wall clock (ms), from NAME.length (watch_length) and NAME.titles
# ("wall-µs show-ms" lines as the title changed).
placing() { "$E2E_JUDGE" place "$E2E_TMP/$1.length" "$E2E_TMP/$1.titles" || fail "no show time in the title ($1)"; }

# tone_at NAME SHOW-MS: the tone's frequency in NAME.raw from that show time: the median of
# five 100 ms stretches 150 ms apart, so that a move of the music (a crossfade) in one of
# them does not count.
tone_at() {
    local shift k
    read -r shift _ <<< "$(placing "$1")"
    for k in 0 1 2 3 4; do
        sound_stat frequency "$E2E_TMP/$1.raw" "$(decimal "($2 + 150 * $k - $shift) / 1000" 3)" 0.1
    done | sort -g | sed -n 3p
}
# near VALUE EXPECTED PERCENT
near() { [ -n "$1" ] && holds "$1 >= $2 * (1 - $3 / 100) && $1 <= $2 * (1 + $3 / 100)"; }

# judge_start NAME DELAY BOUND: the position track heard from the start (NAME.raw, placed by
# NAME.length and NAME.titles): silence until 4 s on the opening's own clock, which starts
# at the first frame drawn after the set-up; then the track, begun by the first frame past
# 4 s and heard from it on, within DELAY ms (a frame's change to its sound) and a margin; each
# second's mark within BOUND ms of its place on that clock, where 4 s is the track's start;
# the tone at its own pitch.
judge_start() {
    local shift zero freq
    read -r shift _ <<< "$(placing "$1")"
    zero=$("$E2E_JUDGE" music-start "$E2E_TMP/$1.raw" "$shift" "$E2E_TMP/$1.titles" "$2") \
        || fail "the music did not start with its frame"
    judge_marks "$1" "$E2E_TMP/$1.raw" --zero "show:$zero:$shift" --from 1 --through 4 --bound "$3" \
        || fail "the music is not in step from the start"
    freq=$(tone_at "$1" $((zero + 2150)))
    echo "from the start: second 2 of the track sounds at $freq Hz"
    near "$freq" 220 3 || fail "the track is not at its own pitch: $freq Hz for 220"
}
# judge_from_95 NAME BOUND: the position track heard after a seek to 95 s: from its 91st
# second, each mark within BOUND ms of its place. A seek replays the frames at 60 a second:
# the opening's clock starts at the second, at 16.7 ms, so the track's start belongs at
# 4016.7 ms.
judge_from_95() {
    local shift freq
    read -r shift _ <<< "$(placing "$1")"
    judge_marks "$1" "$E2E_TMP/$1.raw" --zero "show:4016.7:$shift" --from 92 --through 94 --bound "$2" \
        || fail "the music is not in step from 95 s"
    freq=$(tone_at "$1" 95300)
    echo "--from 95: the music begins at about $freq Hz"
    near "$freq" 1110 3 || fail "--from 95 plays $freq Hz, not the track's second 91 (1110 Hz)"
}

# show_moves: how often the test build moved the music, from what it said at exit.
show_moves() { sed -n 's/^resync: \([0-9]*\) moves.*/\1/p' "$SHOW_STDERR" | grep .; }
