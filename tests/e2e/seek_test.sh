#!/usr/bin/env bash
# Starting the show mid-way with --from: the title's show time starts at the given moment
# (seconds or minutes:seconds), the music plays from where it would be then (a generated
# track whose pitch rises by 100 Hz every second tells where it plays from), and values
# that are not a show time are refused with one line naming them and status 2.
source "$(dirname "$0")/lib.sh"
start_display

# Second i of the track is a tone of 200 + 100 i Hz.
mkdir -p "$E2E_TMP/run/Data"
parts=()
for i in $(seq 0 14); do
    sox -n -r 44100 -c 2 "$E2E_TMP/part$i.wav" synth 1 sine $(( 200 + 100 * i )) vol 0.5 2> /dev/null \
        || fail "sox cannot make the test tone"
    parts+=("$E2E_TMP/part$i.wav")
done
sox "${parts[@]}" "$E2E_TMP/steps.wav" && lame --quiet "$E2E_TMP/steps.wav" "$E2E_TMP/run/Data/Brennwald_Spot.mp3" \
    || fail "cannot encode the test track"

# --from 10: the music started at 4 s, so it plays from its sixth second (800 Hz).
raw="$E2E_TMP/out.raw"
SHOW_ARGS=(--from 10)
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
wait_until 20 has_window || fail "no window appeared with --from 10"
# The start-up frame's title comes before the seek; from then on the time starts at 10 s,
# which playing from 0 would take 10 s to reach.
wait_until 8 time_beyond 9999 || fail "--from 10 did not start at 10 s: '$(title)'"
first=$(title_time)
[ "$first" -lt 14000 ] || fail "--from 10 showed $first ms first"
wait_until 20 time_beyond 11500 || fail "the show did not go on from 10 s: '$(title)'"
escape_ends_show 10 "with --from 10"
freq=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" -n remix 1 silence 1 0.001 1% trim 0.05 0.2 \
    stat 2>&1 | awk -F: '/Rough +frequency/ {gsub(/ /, "", $2); print $2}')
echo "--from 10: first title $first ms, the music begins at about $freq Hz"
awk -v f="$freq" 'BEGIN { exit !(f > 750 && f < 850) }' || fail "the music is not at its place"

# Minutes and seconds; the outro is drawn at once.
SHOW_ARGS=(--from 3:05)
start_show SDL_AUDIODRIVER=dummy
wait_until 20 has_window || fail "no window appeared with --from 3:05"
wait_until 8 time_beyond 184999 || fail "--from 3:05 did not start at 185 s: '$(title)'"
first=$(title_time)
[ "$first" -lt 189000 ] || fail "--from 3:05 showed $first ms first"
escape_ends_show 10 "with --from 3:05"

for args in "--from 208" "--from -1" "--from abc" "--from 1:60" "--from" "--to 3" "--from 3 --from 4"; do
    read -ra SHOW_ARGS <<< "$args"
    start_show SDL_AUDIODRIVER=dummy
    wait_exit 10
    [ "$EXIT_STATUS" = 2 ] || fail "'$args' ended with status $EXIT_STATUS"
    # One line, naming the argument that is wrong.
    [ "$(wc -l < "$E2E_TMP/stderr")" = 1 ] \
        && grep -qF -e "tollenvarine: ${SHOW_ARGS[0]}" -e "tollenvarine: ${SHOW_ARGS[-1]}" "$E2E_TMP/stderr" \
        || fail "'$args' did not say what is wrong in one line: $(cat "$E2E_TMP/stderr")"
    has_window && fail "'$args' opened a window"
done
echo "seek test passed"
