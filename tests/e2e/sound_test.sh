#!/usr/bin/env bash
# What the show plays, heard through a private PulseAudio null sink (paced in real time, as a
# sound card is) and placed on the show's clock. The track tells its own time: during second
# k a tone of 200 + 10k Hz, with a short mark at each second's start. Checked:
#   - from the start: silence until 4 s on the opening's own clock (the show time less the
#     set-up), then the track, each second's mark at 4 s + k, the tone at its own pitch;
#   - --from 95: the track from its 91st second, in step likewise;
#   - paused, RotY typed as 90 in the editor and committed with Tab: a 200 Hz beep, heard
#     as the commit asks for it (the test build says when);
#   - --from 200 without a key: the music fades out with the picture, frame by frame, heard
#     with the music of its frames, and the show ends by itself at 207 s with status 0.
# The recording is placed on the show's clock by watching, on the wall clock, the
# recording's length and the show time in the window's title (e2e-judge place); the fade
# is then placed against the music heard in the same recording (its marks), the beep on the
# wall clock by its recording's length against the moment the test build says it was asked.
#   SHOW_BIN: the show's test build, of the build BUILD names; under Wine TITLE_WATCH reads
#   its title.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/wine.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
source "$(dirname "$0")/judges.sh"
start_display
start_pulse
make_position_track 205 "$E2E_TMP/run"
use_build "$BUILD" --sound

delay=200  # ms the music's first sound may come after its frame: a buffer and the sink's
bound=60  # ms: the music's 40, with a frame's 17 and the placing's few ms on top
within=10  # ms: the fade and the beep against the music, as placed; plus the report's wander
# ms: the fade and the beep are written into what the show has queued, which a recorder
# hears as played only when its own latency is short; every run here is short enough.
recorder=2
if [ "$BUILD" = windows ]; then
    # As in the music sync test: Mesa's renderer on every core starves Wine's sound threads.
    export LP_NUM_THREADS=1
    [ -f "${TITLE_WATCH:-}" ] || fail "no title-watch.exe beside the Windows build"
    delay=250
    bound=150  # ms: Wine's waveOut hides up to 80 ms of a stream's delay, and a stall's loss
    # The wander the Windows build declares under Wine, and what waveOut holds: its eight
    # buffers of 1024 frames (186 ms), which it cannot take back, so a change is heard
    # after them.
    within=$((within + 100 + 186))
fi

# record NAME: records the sink into NAME.raw and watches its length (NAME.length).
record() {
    record_start "$E2E_TMP/$1.raw" "$recorder"
    watch_length "$E2E_TMP/$1.raw" > "$E2E_TMP/$1.length" &
    WATCH_PIDS=("$!")
    E2E_PIDS+=("${WATCH_PIDS[@]}")
}
# watch_titles NAME: the title's show time too (NAME.titles).
watch_titles() {
    watch_title_times > "$E2E_TMP/$1.titles" &
    WATCH_PIDS+=("$!")
    E2E_PIDS+=("$!")
}
# begin NAME [VAR=VALUE...] -- ARGS...: records and watches NAME, and starts the show with
# ARGS in that environment.
begin() {
    local name=$1; shift
    record "$name"
    watch_titles "$name"
    start_show "$@"
    wait_until 60 has_window || fail "no window appeared ($name)"
}
end_watch() {
    kill "${WATCH_PIDS[@]}" 2> /dev/null || true
    wait "${WATCH_PIDS[@]}" 2> /dev/null || true
    record_stop
}
# beep_heard NAME: the show paused in its editor, a value committed there gives a 200 Hz beep,
# recorded into NAME.raw (nothing else plays), placed on the wall clock by its length and
# heard within WITHIN ms of the moment the test build says it was asked for.
beep_heard() {
    local freq peak asked
    sleep 1
    record "$1"
    sleep 0.5
    commit_in_editor 1 90
    sleep 1.5
    end_watch
    freq=$(sound_stat frequency "$E2E_TMP/$1.raw" onset+0 0.04)
    peak=$(sound_stat peak "$E2E_TMP/$1.raw" onset+0 0.04)
    echo "$1: the editor's beep, about $freq Hz, peak $peak"
    { near "$freq" 200 10 && holds "$peak > 0.2"; } || fail "no 200 Hz beep after the edit ($1)"
    asked=$(sed -n 's/^beep: asked for at \([0-9]*\) us.*/\1/p' "$SHOW_STDERR" | tail -n 1)
    [ -n "$asked" ] || fail "the test build did not say when the beep was asked for ($1)"
    "$E2E_JUDGE" heard-beep "$E2E_TMP/$1.raw" "$E2E_TMP/$1.length" "$asked" "$within" \
        || fail "the beep is not heard with the edit ($1)"
}
# fade_heard NAME: the outro's fade in NAME.raw, frame by frame, heard with the music of its
# frames; prints the show clock's zero on the wall clock (ms).
fade_heard() {
    local shift zero
    read -r shift zero <<< "$(placing "$1")"
    # A seek replays the frames at 60 a second, so the track's start belongs at 4016.7 ms.
    # What the test build says of the changes, to tell a late change from a late hearing.
    grep '^changes:' "$SHOW_STDERR" >&2 || true
    "$E2E_JUDGE" heard-fade "$E2E_TMP/$1.raw" "$shift" "$E2E_TMP/$1.titles" 4016.7 "$within" >&2 \
        || fail "the music does not fade with the picture ($1)"
    echo "$zero"
}
# From the start: silence, then the track, on the opening's own clock at 4 s. That clock
# starts at the first frame drawn after the set-up, whose show time the title tells; the
# music starts with the first frame past 4 s on it.
begin start -- "$SHOW_BIN"
wait_until 90 time_beyond 9500 || fail "the show did not reach 9.5 s: '$(window_title)'"
wait_until 30 recording_reaches start 9500 || fail "the recording did not reach 9.5 s"
focus_show
escape_ends_show 20 "(from the start)"
end_watch
grep -q "cannot play" "$SHOW_STDERR" && fail "the track was refused"
judge_start start "$delay" "$bound"

# --from 95: the track from its 91st second; then the editor's beep.
begin from95 -- "$SHOW_BIN" --from 95
wait_until 60 time_beyond 98500 || fail "--from 95 did not reach 98.5 s: '$(window_title)'"
# Through the tone after track second 94's mark, which tells the mark's second.
wait_until 30 recording_reaches from95 99000 || fail "the recording did not reach 99 s"
open_editor 30
end_watch
judge_from_95 from95 "$bound"

# The music is paused: a fresh recording holds nothing but the beep.
beep_heard beep
close_editor 30
focus_show
escape_ends_show 20 "(--from 95)"

# --from 200, no key: the fade, and the end by itself.
begin end -- "$SHOW_BIN" --from 200
wait_until 60 has_exited || fail "the show did not end by itself"
exited=${EPOCHREALTIME/./}
expect_exit 1 0 "at its end"
end_watch
zero=$(fade_heard end)
# The first frame past 207 s posts the quit, is drawn and ends the show.
ended=$(decimal "$exited / 1000 - $zero" 0)
read -r before_last last_title <<< "$(tail -n 2 "$E2E_TMP/end.titles" | cut -d' ' -f2 | paste -sd' ')"
echo "--from 200: the last titles $before_last and $last_title ms; ended by itself at show time $ended ms"
{ [ "${last_title:-0}" -gt 207000 ] && [ "${before_last:-0}" -le 207000 ]; } \
    || fail "the last titles read $before_last and $last_title ms"
{ [ "$ended" -ge 207000 ] && [ "$ended" -le $((last_title + 3000)) ]; } \
    || fail "the show ended at show time $ended ms, not after its first frame past 207 s"

echo "sound test passed for the $BUILD build"
