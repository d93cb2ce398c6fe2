#!/usr/bin/env bash
# Starting the show mid-way with --from: the title's show time starts at the given moment
# (seconds or minutes:seconds), the music plays from where it would be then (a generated
# track whose pitch rises by 100 Hz every second tells where it plays from), and values
# that are not a show time are refused with one line naming them and status 2.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
start_display

# Second i of the track is a tone of 200 + 100 i Hz.
parts=()
for i in $(seq 0 14); do
    sox -n -r 44100 -c 2 "$E2E_TMP/part$i.wav" synth 1 sine $(( 200 + 100 * i )) vol 0.5 2> /dev/null \
        || fail "sox cannot make the test tone"
    parts+=("$E2E_TMP/part$i.wav")
done
sox "${parts[@]}" "$E2E_TMP/steps.wav" || fail "sox cannot join the test tones"
install_track "$E2E_TMP/steps.wav" "$E2E_TMP/run"

# --from 10: the music started at 4 s, so it plays from its sixth second (800 Hz).
raw=$E2E_TMP/out.raw
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" -- "$SHOW_BIN" --from 10
wait_until 20 has_window || fail "no window appeared with --from 10"
# The start-up frame's title comes before the seek; from then on the time starts at 10 s,
# which playing from 0 would take 10 s to reach.
wait_until 8 time_beyond 9999 || fail "--from 10 did not start at 10 s: '$(window_title)'"
first=$(title_time)
[ "$first" -lt 14000 ] || fail "--from 10 showed $first ms first"
wait_until 20 time_beyond 11500 || fail "the show did not go on from 10 s: '$(window_title)'"
escape_ends_show 10 "with --from 10"
freq=$(sound_stat frequency "$raw" onset+0.05 0.2)
echo "--from 10: first title $first ms, the music begins at about $freq Hz"
holds "$freq > 750 && $freq < 850" || fail "the music is not at its place"

# Minutes and seconds; the outro is drawn at once.
start_show SDL_AUDIODRIVER=dummy -- "$SHOW_BIN" --from 3:05
wait_until 20 has_window || fail "no window appeared with --from 3:05"
wait_until 8 time_beyond 184999 || fail "--from 3:05 did not start at 185 s: '$(window_title)'"
first=$(title_time)
[ "$first" -lt 189000 ] || fail "--from 3:05 showed $first ms first"
escape_ends_show 10 "with --from 3:05"

for line in "--from 208" "--from -1" "--from abc" "--from 1:60" "--from" "--to 3" "--from 3 --from 4"; do
    read -ra args <<< "$line"
    start_show SDL_AUDIODRIVER=dummy -- "$SHOW_BIN" "${args[@]}"
    expect_exit 10 2 "for '$line'"
    # One line, naming the argument that is wrong.
    { [ "$(wc -l < "$SHOW_STDERR")" = 1 ] \
        && grep -qF -e "tollenvarine: ${args[0]}" -e "tollenvarine: ${args[-1]}" "$SHOW_STDERR"; } \
        || fail "'$line' did not say what is wrong in one line: $(cat "$SHOW_STDERR")"
    has_window && fail "'$line' opened a window"
done
echo "seek test passed"
