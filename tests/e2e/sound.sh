# shellcheck shell=bash
# A private PulseAudio server with a null sink paced as a sound card is, what it plays
# recorded raw (16-bit stereo at RECORD_RATE) and the recording's length watched against
# the wall clock. Sourced after lib.sh.

# The rate every recording and test track of these tests is at: the show's own.
RECORD_RATE=44100
# shellcheck disable=SC2034  # read by tracks.sh and judges.sh
RECORD_FRAME_BYTES=4  # two channels of 16 bits

# A private PulseAudio server with one null sink, paced in real time as a sound card is;
# programs started afterwards play into it (PULSE_SERVER), and record_start records it.
start_pulse() {
    local dir=$E2E_TMP/pulse
    mkdir -p "$dir"
    XDG_RUNTIME_DIR="$dir" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no --log-target=file:"$dir/log" -F /dev/null \
        --load="module-null-sink sink_name=show rate=$RECORD_RATE channels=2" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/socket" &
    E2E_PIDS+=("$!")
    export PULSE_SERVER="unix:$dir/socket"
    wait_until 10 pactl info > /dev/null 2>&1 || fail "PulseAudio did not start: $(cat "$dir/log")"
}

# record_start FILE [LATENCY-MS]: records what the null sink plays, 16-bit stereo at RECORD_RATE,
# in small pieces, so that the file's length follows the sink's clock; record_stop ends it.
# The sink hands its monitor what it plays ahead by the recorder's latency (10 ms unless
# given), and what it has handed over does not change when the sink renders it again (a
# fade that a program writes into what it has queued): recorded at 10 ms such a fade came
# 7 to 10 ms late, at 2 ms 3 to 5 ms. A recorder that short makes the server's delay report
# wander, though (two wrong moves of the music in the full run, at 2 ms on two cores), so
# only short runs that judge such sound take it. It returns once the recording runs: the recorder may take most
# of a second to connect, and what starts meanwhile would not be heard.
record_start() {
    parec -d show.monitor --format=s16le --rate="$RECORD_RATE" --channels=2 --raw \
        --latency-msec="${2:-10}" > "$1" &
    E2E_RECORD_PID=$!
    E2E_PIDS+=("$E2E_RECORD_PID")
    wait_until 10 test -s "$1" || fail "the recorder did not start"
}
record_stop() {
    kill "$E2E_RECORD_PID" 2> /dev/null || true
    wait "$E2E_RECORD_PID" 2> /dev/null || true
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
