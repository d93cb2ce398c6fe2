#!/usr/bin/env bash
# The music stays in step with the picture through a sound device that runs dry. The show
# plays a track whose sound tells its own position into a private PulseAudio null sink,
# paced in real time, whose recording is read back mark by mark: each second of the track
# must come at the same place in the recording against the marks before it, within 40 ms.
# A run whose audio thread is starved for 300 ms (a test build's hook) is back in step half
# a second later and stays there. A healthy run of the Linux build makes no move at all and
# stays in step; under Wine a healthy run is measured and reported (see below).
#   Under Wine the dropout run is judged on settling, not on where it settles: Wine's sound
# path (waveOut over its audio client over PulseAudio) loses sound on a stall of the
# feeding thread, some tens of milliseconds even with buffers queued and over 200 when the
# stall outlasts the fifth of a second queued, and neither its position report nor its
# returned buffers show the loss, so no player over waveOut can see it to mend it. What
# the check still catches: music that drifts or keeps jumping after the dropout.
#   SHOW_BIN: the show's test build (with the hook); WINDOWS_EXE, when set, runs that
#   build's Windows counterpart under Wine instead.
source "$(dirname "$0")/lib.sh"
start_display
start_pulse

install_position_track 60

# Mesa's software renderer takes every core it finds, and the sound threads then starve far
# beyond what any graphics card leaves a PC: one core for it.
export LP_NUM_THREADS=1
what="the Linux build"
if [ -n "${WINDOWS_EXE:-}" ]; then
    what="the Windows build under Wine"
    export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
    use_wine_prefix "$(dirname "$WINDOWS_EXE")/wineprefix"
    SHOW_BIN=wine
fi

# play NAME DROPOUT: plays from 20 s to past 35 s of show time with the given dropout
# setting, recording the sink, and reads the track's marks from the recording into
# NAME.marks: the recording's time of each mark and the track second it starts.
play() {
    record_start "$E2E_TMP/$1.raw"
    if [ -n "${WINDOWS_EXE:-}" ]; then SHOW_ARGS=("$WINDOWS_EXE" --from 20); else SHOW_ARGS=(--from 20); fi
    start_show SDL_AUDIODRIVER=pulseaudio TOLLENVARINE_AUDIO_DROPOUT="$2"
    wait_until 60 has_window || fail "no window appeared ($1)"
    # Track second 30 starts at show time 34 s; a second more so that its mark is recorded
    # whole, whatever the sound's latency.
    wait_until 60 time_beyond 35000 || fail "the show did not reach 35 s ($1): '$(title)'"
    focus_show
    escape_ends_show 20 "($1)"
    record_stop
    "$POSITION_TRACK" read "$E2E_TMP/$1.raw" > "$E2E_TMP/$1.marks"
    grep -q "cannot play" "$E2E_TMP/stderr" && fail "the track was refused ($1)"
    moves=$(sed -n 's/^resync: \([0-9]*\) moves.*/\1/p' "$E2E_TMP/stderr")
    [ -n "$moves" ] || fail "the test build did not report its moves ($1)"
    echo "$what, $1: $(grep '^resync:' "$E2E_TMP/stderr")"
}

# offsets NAME FROM: each mark's offset (ms) from track second FROM on, against the marks'
# average over track seconds 18 to 21: two seconds after the music's start, when the
# device has settled (a Windows build under Wine starts with its sound starved), and just
# before the dropout, at show time 26 s (track second 22).
offsets() {
    awk -v from="$2" '
        $2 >= 18 && $2 < 22 { sum += $1 - $2; n++ }
        $2 >= from { at[++m] = $2; off[m] = $1 - $2 }
        END {
            if (n < 3 || m < 8) { print "too few marks: " n " before, " m " after"; exit 1 }
            base = sum / n
            for (i = 1; i <= m; i++) printf "%d %.1f\n", at[i], (off[i] - base) * 1000
        }' "$E2E_TMP/$1.marks"
}
# check_in_step NAME FROM [settled]: fails when an offset from track second FROM on is
# beyond the bound; with "settled", each offset is taken from the first one's.
bound=40
check_in_step() {
    local result
    result=$(offsets "$1" "$2") || fail "$result ($1)"
    echo "$1, offset (ms) by track second: $(echo "$result" | tr '\n' ' ')"
    echo "$result" | awk -v name="$1" -v from="$2" -v bound="$bound" -v settled="${3:-}" '
        NR == 1 && settled { base = $2 }
        { d = $2 - base; if (d > worst || -d > worst) worst = (d < 0 ? -d : d); last = d }
        END { printf "%s: from track second %s on, the largest offset %.1f ms, the last %.1f ms%s\n",
                     name, from, worst, last, settled ? ", from the first" : ""
              exit worst > bound }' \
        || fail "the music left the picture by more than $bound ms${3:+ from its first mark} ($1)"
}

play healthy ""
if [ -z "${WINDOWS_EXE:-}" ]; then
    check_in_step healthy 18
    [ "$moves" = 0 ] || fail "a healthy run moved the music $moves times"
else
    # Under Wine the device's hidden delay shifts whenever its sound server restarts, which
    # waveOut does not report; the run is measured for the record, not judged.
    offsets healthy 18 | tr '\n' ' ' | sed 's/^/healthy, offset (ms) by track second: /'; echo
fi

play dropout 26000:300
if [ -z "${WINDOWS_EXE:-}" ]; then
    check_in_step dropout 23
else
    # Wine hides what the dropout lost (from 44 to 221 ms in runs here), so where the music
    # settles says nothing about the show; that it settles does: from half a second after
    # the dropout on, every mark within 40 ms of the first.
    check_in_step dropout 23 settled
fi
# The Windows build holds a fifth of a second of sound, which may outlast the dropout.
[ -n "${WINDOWS_EXE:-}" ] || [ "$moves" -ge 1 ] || fail "the music was not moved after the dropout"
echo "music sync test passed for $what"
