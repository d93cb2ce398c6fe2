# shellcheck shell=bash
# e2e-judge's rules applied to a recording of the show: where it sits on the show's clock
# (its watches of length and title), the position track's marks, the tone at a show time,
# the music's start and its place after --from 95, and the moves the show made. Sourced
# after lib.sh, display.sh, sound.sh and tracks.sh.

# judge_marks NAME RAW [RULE...]: reads the position track's marks from the recording RAW
# into NAME.marks and judges them by the rule (tests/support/e2e_judge.cpp: marks).
judge_marks() {
    local name=$1 raw=$2; shift 2
    "$E2E_JUDGE" read-marks "$raw" > "$E2E_TMP/$name.marks"
    "$E2E_JUDGE" marks "$name" "$E2E_TMP/$name.marks" "$@"
}

# recording_reaches NAME SHOW-MS: NAME.raw, placed by what its watches (NAME.length,
# NAME.titles) have written so far, holds the sound up to SHOW-MS of show time: what a
# judge reads is in the file, however far the sink and the recorder lag.
recording_reaches() {
    local shift bytes
    read -r shift _ <<< "$("$E2E_JUDGE" place "$E2E_TMP/$1.length" "$E2E_TMP/$1.titles" 2> /dev/null)" \
        || return 1
    [ -n "$shift" ] && bytes=$(stat -c %s "$E2E_TMP/$1.raw") || return 1
    holds "$bytes * 1000 / ($RECORD_FRAME_BYTES * $RECORD_RATE) + $shift >= $2"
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
    near "$freq" "$(second_hz 2)" 3 || fail "the track is not at its own pitch: $freq Hz for $(second_hz 2)"
}
# judge_from_95 NAME BOUND: the position track heard after a seek to 95 s: from its 91st
# second, each mark within BOUND ms of its place. A seek replays the frames at 60 a second:
# the opening's clock starts at the second, 1/60 s in, so the track's start belongs 4 s
# after that.
judge_from_95() {
    local shift freq track_start=4016.7
    read -r shift _ <<< "$(placing "$1")"
    judge_marks "$1" "$E2E_TMP/$1.raw" --zero "show:$track_start:$shift" --from 92 --through 94 --bound "$2" \
        || fail "the music is not in step from 95 s"
    freq=$(tone_at "$1" 95300)  # 300 ms in, clear of the crossfade at the seek
    echo "--from 95: the music begins at about $freq Hz"
    near "$freq" "$(second_hz 91)" 3 \
        || fail "--from 95 plays $freq Hz, not the track's second 91 ($(second_hz 91) Hz)"
}

# show_moves: how often the test build moved the music, from what it said at exit.
show_moves() { sed -n 's/^resync: \([0-9]*\) moves.*/\1/p' "$SHOW_STDERR" | grep .; }
