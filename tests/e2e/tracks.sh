# shellcheck shell=bash
# The tracks a test puts where the show opens its track (a tone, the position track), and
# sox's statistics of a raw recording. Sourced after lib.sh and sound.sh.

# install_track WAV DIR: WAV, encoded, as the show's track where a show started in DIR
# opens it.
install_track() {
    mkdir -p "$(dirname "$2/$SHOW_TRACK")"
    lame --quiet "$1" "$2/$SHOW_TRACK" || fail "lame cannot encode $1"
}
# make_tone_track SECONDS DIR: a 440 Hz tone at half of full scale as the show's track.
make_tone_track() {
    sox -n -r "$RECORD_RATE" -c 2 "$E2E_TMP/tone.wav" synth "$1" sine 440 vol 0.5 2> /dev/null \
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
# second_hz K: the tone the position track sounds during its second K.
second_hz() { "$E2E_JUDGE" second-hz "$1"; }

# sound_stat rms|frequency|peak FILE START LENGTH: one of sox's statistics of the left
# channel of FILE (raw 16-bit stereo at RECORD_RATE) over LENGTH seconds from START; a START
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
    sox -t raw -r "$RECORD_RATE" -e signed -b 16 -c 2 "$2" -n remix 1 "${from_onset[@]}" trim "$start" "$4" \
        stat 2>&1 | sed -nE "s/^$key: *//p"
}
# raw_seconds FILE: how long a raw 16-bit stereo recording at RECORD_RATE lasts.
raw_seconds() { decimal "$(stat -c %s "$1") / $RECORD_FRAME_BYTES / $RECORD_RATE"; }
