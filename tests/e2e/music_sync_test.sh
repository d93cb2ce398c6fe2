#!/usr/bin/env bash
# The music stays in step with the picture through a sound device that runs dry. The show
# plays a track whose sound tells its own position into a private PulseAudio null sink,
# paced in real time, whose recording is read back mark by mark: each second of the track
# must come at the same place in the recording against the marks before it, within 40 ms.
# A run whose audio thread is starved for 300 ms (a test build's hook) is back in step half
# a second later and stays there. A healthy run of the Linux build makes no move at all and
# stays in step; under Wine a healthy run is measured and reported, not judged.
#   The Linux build plays to the sound server itself, which cuts what comes late after a
# dropout, so its music keeps its place with or without a move; through SDL's device (the
# fallback where no server runs, chosen here with SDL_AUDIODRIVER) the resync must move it.
#   Under Wine the dropout run is judged on settling, not on where it settles: Wine's sound
# path (waveOut over its audio client over PulseAudio) loses sound on a stall of the
# feeding thread, and neither its position report nor its returned buffers show the loss,
# so no player over waveOut can see it to mend it. What the check still catches: music
# that drifts or keeps jumping after the dropout.
#   SHOW_BIN: the show's test build (with the hook), of the build BUILD names.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/wine.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
source "$(dirname "$0")/judges.sh"
start_display
start_pulse
make_position_track 60 "$E2E_TMP/run"
# Mesa's software renderer takes every core it finds, and the sound threads then starve far
# beyond what any graphics card leaves a PC: one core for it.
export LP_NUM_THREADS=1
use_build "$BUILD" --sound

# play_from_20 NAME DROPOUT [VAR=VALUE...]: plays from 20 s to past 35 s of show time with
# the given dropout setting, recording the sink into NAME.raw.
play_from_20() {
    record_start "$E2E_TMP/$1.raw"
    start_show TOLLENVARINE_AUDIO_DROPOUT="$2" "${@:3}" -- "$SHOW_BIN" --from 20
    wait_until 60 has_window || fail "no window appeared ($1)"
    # Track second 30 starts at show time 34 s; a second more so that its mark is recorded
    # whole, whatever the sound's latency.
    wait_until 60 time_beyond 35000 || fail "the show did not reach 35 s ($1): '$(window_title)'"
    focus_show
    escape_ends_show 20 "($1)"
    record_stop
    grep -q "cannot play" "$SHOW_STDERR" && fail "the track was refused ($1)"
    grep -q '^resync:' "$SHOW_STDERR" || fail "the test build did not report its moves ($1)"
    echo "$BUILD build, $1: $(grep '^resync:' "$SHOW_STDERR")"
}

# Offsets count from the marks' mean over track seconds 18 to 21: two seconds after the
# music's start, when the device has settled (a Windows build under Wine starts with its
# sound starved), and just before the dropout at show time 26 s (track second 22).
# 40 ms: below the 45 ms by which viewers notice sound ahead of its picture.
in_step=(--zero mean:18:22 --at-least 8)
play_from_20 healthy ""
moves=$(show_moves)
if [ "$BUILD" = linux ]; then
    judge_marks healthy "$E2E_TMP/healthy.raw" "${in_step[@]}" --from 18 --bound 40 \
        || fail "the music left the picture by more than 40 ms (healthy)"
    [ "$moves" = 0 ] || fail "a healthy run moved the music $moves times"
else
    # Wine's device hides a delay that shifts whenever its sound server restarts.
    judge_marks healthy "$E2E_TMP/healthy.raw" "${in_step[@]}" --from 18 || echo "measured, not judged, under Wine"
fi

play_from_20 dropout 26000:300
if [ "$BUILD" = linux ]; then
    judge_marks dropout "$E2E_TMP/dropout.raw" "${in_step[@]}" --from 23 --bound 40 \
        || fail "the music left the picture by more than 40 ms (dropout)"
    play_from_20 sdl-dropout 26000:300 SDL_AUDIODRIVER=pulseaudio
    judge_marks sdl-dropout "$E2E_TMP/sdl-dropout.raw" "${in_step[@]}" --from 23 --bound 40 \
        || fail "the music left the picture by more than 40 ms (dropout, SDL's device)"
    [ "$(show_moves)" -ge 1 ] || fail "the music was not moved after the dropout (SDL's device)"
else
    # Where the music settles after what Wine hid says nothing of the show; that it settles
    # does: from a second and a half after the dropout on (under Wine a move waits for a
    # drift beyond 130 ms, and the move's own reading), every mark within 40 ms of the
    # first. (The Windows build holds a fifth of a second of sound, which may outlast the
    # dropout without a move.)
    judge_marks dropout "$E2E_TMP/dropout.raw" "${in_step[@]}" --from 24 --settled --bound 40 \
        || fail "the music left the picture by more than 40 ms from its first mark (dropout)"
fi
echo "music sync test passed for the $BUILD build"
