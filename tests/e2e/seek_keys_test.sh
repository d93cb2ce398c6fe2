#!/usr/bin/env bash
# Moving the running show with its keys, heard through a private PulseAudio null sink as the
# sound test hears it: from the start, once the music plays, Right three times and Left once,
# 5 s apart. After each move the title has jumped by the key's step at once, the music is in
# step with the show clock (each mark within the sound test's bound of its place) and, around
# the move, it crosses over without a gap or a click (e2e-judge heard-moves). Then Home: the
# show at its start again, the music silent until its 4 s lead has passed.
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
make_position_track 80 "$E2E_TMP/run"
use_build "$BUILD" --sound

bound=60  # ms: the sound test's, the music's 40 with a frame's 17 and the placing's few
if [ "$BUILD" = windows ]; then
    export LP_NUM_THREADS=1  # as in the sound test: Mesa on every core starves Wine's sound
    [ -f "${TITLE_WATCH:-}" ] || fail "no title-watch.exe beside the Windows build"
    bound=150  # ms: Wine's waveOut hides up to 80 ms of a stream's delay, as in the sound test
fi

record_start "$E2E_TMP/moves.raw"
watch_length "$E2E_TMP/moves.raw" > "$E2E_TMP/moves.length" &
watches=("$!")
watch_title_times > "$E2E_TMP/moves.titles" &
watches+=("$!")
E2E_PIDS+=("${watches[@]}")
start_show -- "$SHOW_BIN"
wait_until 60 has_window || fail "no window appeared"
wait_until 60 time_beyond 7000 || fail "the show did not reach 7 s: '$(window_title)'"
focus_show
for key in Right Right Right Left; do
    step=10000
    [ "$key" = Left ] && step=-10000
    echo "${EPOCHREALTIME/./} $step" >> "$E2E_TMP/moves.keys"
    press "$key"
    sleep 5
done

# Home: the show's start, its clock near 0 again, and silence through the music's lead.
home=${EPOCHREALTIME/./}
press Home
back_at_start() { local t; t=$(title_time) && [ "$t" -lt 3000 ]; }
wait_until 10 back_at_start || fail "Home did not take the show to its start: '$(window_title)'"
echo "Home: the title at $(title_time) ms, $(( (${EPOCHREALTIME/./} - home) / 1000 )) ms after the key"
# The recording after Home, placed by the titles that show the start again, as "home".
ln "$E2E_TMP/moves.raw" "$E2E_TMP/home.raw"  # the same file, still growing
ln "$E2E_TMP/moves.length" "$E2E_TMP/home.length"
home_titles() { awk -v h="$home" '$1 > h && $2 < 5000' "$E2E_TMP/moves.titles" > "$E2E_TMP/home.titles"; }
home_recorded() { home_titles && recording_reaches home 1400; }
wait_until 20 home_recorded || fail "the recording did not reach 1.4 s after Home"
escape_ends_show 20 "(after the moves)"
kill "${watches[@]}" 2> /dev/null || true
wait "${watches[@]}" 2> /dev/null || true
record_stop

"$E2E_JUDGE" heard-moves "$E2E_TMP/moves.raw" "$E2E_TMP/moves.length" "$E2E_TMP/moves.titles" \
    "$E2E_TMP/moves.keys" 4016.7 "$bound" || fail "the music does not follow the moves"
# Show time 0.5 to 1.3 s after Home: within the music's lead, silent (the music's fade out
# at the move itself comes before it).
read -r shift _ <<< "$(placing home)"
rms=$(sound_stat rms "$E2E_TMP/moves.raw" "$(decimal "(500 - $shift) / 1000" 3)" 0.8)
echo "after Home: RMS $rms in the music's lead, 0.5 to 1.3 s"
holds "$rms < 0.001" || fail "the music plays on after Home: RMS $rms"
echo "seek keys test passed for the $BUILD build"
