#!/usr/bin/env bash
# The music on a busy machine. The show's test build plays a minute of show time (from 20 s
# to past 80 s) with a track that tells its own position, into a private PulseAudio null
# sink, recorded and placed on the show's clock as the sound test places it; helpers at
# normal priority load the machine meanwhile.
#   Linux build: one core spinning, and a 256 MB file written and synced over and over. The
# music stays within 60 ms of where its first seconds put it all along, is moved at most
# twice, and is within 40 ms of it over the last ten seconds.
#   Windows build under Wine: a quiet run moves the music at most once, a run beside one
# spinning core at most twice (taken twice before it fails, see below), and both stay within
# Wine's 150 ms (its waveOut hides part of the sound server's delay).
#   SHOW_BIN: the show's test build, of the build BUILD names; under Wine TITLE_WATCH reads
# its title.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/wine.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
source "$(dirname "$0")/judges.sh"
start_display
start_pulse
make_position_track 90 "$E2E_TMP/run"
# As in the music sync test: one core for Mesa's renderer, the other for everything else.
export LP_NUM_THREADS=1
use_build "$BUILD" --sound
if [ "$BUILD" = windows ]; then
    [ -f "${TITLE_WATCH:-}" ] || fail "no title-watch.exe beside the Windows build"
fi

spin() { while :; do :; done; }
churn() {
    while :; do dd if=/dev/zero of="$E2E_TMP/churn" bs=1M count=256 conv=fsync status=none; done
}

# play_loaded NAME [HELPER...]: the minute from 20 s, with the helpers running beside it,
# recorded into NAME.raw and placed by NAME.length and NAME.titles; MOVES is then how often
# the music was moved.
play_loaded() {
    local name=$1 helper helpers=() watches=()
    shift
    for helper in "$@"; do
        "$helper" &
        helpers+=("$!")
    done
    E2E_PIDS+=("${helpers[@]}")
    record_start "$E2E_TMP/$name.raw"
    watch_length "$E2E_TMP/$name.raw" > "$E2E_TMP/$name.length" &
    watches+=("$!")
    watch_title_times > "$E2E_TMP/$name.titles" &
    watches+=("$!")
    E2E_PIDS+=("${watches[@]}")
    start_show -- "$SHOW_BIN" --from 20
    wait_until 60 has_window || fail "no window appeared ($name)"
    wait_until 150 time_beyond 81000 || fail "the show did not reach 81 s ($name): '$(window_title)'"
    focus_show
    escape_ends_show 20 "($name)"
    kill "${helpers[@]}" "${watches[@]}" 2> /dev/null || true
    wait "${helpers[@]}" "${watches[@]}" 2> /dev/null || true
    record_stop
    rm -f "$E2E_TMP/churn"
    grep -q "cannot play" "$SHOW_STDERR" && fail "the track was refused ($name)"
    MOVES=$(show_moves) || fail "the test build did not report its moves ($name)"
    echo "$BUILD build, $name: $(grep '^resync:' "$SHOW_STDERR")"
}

# judge_run NAME MOVES BOUND [LAST-BOUND]: at most MOVES moves; every mark from track second
# 18 (show time 22 s) to 75 within BOUND ms of where the first seconds (18 to 21) put the
# music against the picture, and from 66 on within LAST-BOUND. Where the first seconds put
# it is the sound test's to judge; the null sink's recording hears everything early by its
# own latency, which differs from run to run (17 to 45 ms here), and is printed here only.
# On Linux every mark must be heard; under Wine, whose sound path loses a little now and
# then, 50 of the 58. False, with WHY set, where the run falls short.
judge_run() {
    local name=$1 moves=$2 bound=$3 last=${4:-} shift whole=(--through 75)
    [ "$BUILD" = linux ] || whole=(--at-least 50)
    read -r shift _ <<< "$(placing "$name")"
    judge_marks "$name-placed" "$E2E_TMP/$name.raw" --zero "show:4016.7:$shift" --from 18 \
        --to 21 > /dev/null || true
    WHY=
    judge_marks "$name" "$E2E_TMP/$name.raw" --zero mean:18:22 --from 18 --to 75 \
        "${whole[@]}" --bound "$bound" || WHY="the music strays by more than $bound ms ($name)"
    if [ -z "$WHY" ] && [ "$MOVES" -gt "$moves" ]; then
        WHY="the music was moved $MOVES times ($name), more than $moves"
    fi
    if [ -z "$WHY" ] && [ -n "$last" ]; then
        judge_marks "$name-end" "$E2E_TMP/$name.raw" --zero mean:18:22 --from 66 \
            --through 75 --bound "$last" || WHY="the music does not end within $last ms ($name)"
    fi
    [ -z "$WHY" ]
}

if [ "$BUILD" = linux ]; then
    play_loaded busy spin churn
    judge_run busy 2 60 40 || fail "$WHY"
else
    play_loaded quiet
    judge_run quiet 1 150 || fail "$WHY"
    # Beside a spinning core Wine's sound driver, which keeps only about 30 ms in the sound
    # server, now and then misses its turn by 100 to 300 ms and the server plays silence in
    # between. Nothing a Windows program can read reports that loss, so the show can only
    # catch it late: in about one run in five here a mark falls inside the gap, or two such
    # stalls cost more than two moves. One such run says little about the show; two do.
    play_loaded busy spin
    if ! judge_run busy 2 150; then
        echo "$WHY; once more, as Wine's driver stalls now and then"
        play_loaded busy-again spin
        judge_run busy-again 2 150 || fail "$WHY"
    fi
fi
echo "load test passed for the $BUILD build"
