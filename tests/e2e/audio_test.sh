#!/usr/bin/env bash
# Sound through SDL's disk driver: with a generated track the mixer's output is silent until
# the music starts a little after 4 s of show time and then holds the track's 440 Hz tone;
# with a corrupt track the show still runs and says so exactly once.
source "$(dirname "$0")/lib.sh"
start_display

mkdir -p "$E2E_TMP/run/Data"
sox -n -r 44100 -c 2 "$E2E_TMP/tone.wav" synth 15 sine 440 vol 0.5 2> /dev/null \
    || fail "sox cannot make the test tone"
lame --quiet "$E2E_TMP/tone.wav" "$E2E_TMP/run/Data/Brennwald_Spot.mp3" \
    || fail "lame cannot encode the test tone"

raw="$E2E_TMP/out.raw"
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
wait_until 20 has_window || fail "no window appeared"
wait_until 20 time_beyond 9000 || fail "show did not reach 9 s: '$(title)'"
escape_ends_show 5
grep -q "cannot play" "$E2E_TMP/stderr" && fail "the good track was refused"

# stat NAME START LENGTH: one value of sox's statistics over a stretch of the output.
stat() {
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" -n remix 1 trim "$2" "$3" stat 2>&1 \
        | awk -F: -v k="$1" '$1 ~ k {gsub(/ /, "", $2); print $2}'
}
# The output starts when the audio device opens, before the show's set-up, whose length
# varies with the machine's load; so the music is looked for at the output's end, which
# comes some 5 s after it started (the show ran to 9 s), not at a fixed offset.
seconds=$(awk -v n="$(wc -c < "$raw")" 'BEGIN { printf "%.3f", n / 4 / 44100 - 2 }')
quiet=$(stat "RMS +amplitude" 0 3.9)
loud=$(stat "RMS +amplitude" "$seconds" 1.5)
freq=$(stat "Rough +frequency" "$seconds" 1.5)
echo "before the music: RMS $quiet; after: RMS $loud at about $freq Hz"
awk -v q="$quiet" -v l="$loud" -v f="$freq" 'BEGIN {
    # a 0.5 amplitude sine has an RMS of about 0.35
    exit !(q < 0.001 && l > 0.25 && l < 0.45 && f > 420 && f < 460) }' \
    || fail "the output does not hold the track where it should"

# A corrupt track: the show runs silent and says so once.
head -c 20000 /dev/zero > "$E2E_TMP/run/Data/Brennwald_Spot.mp3"
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
wait_until 20 has_window || fail "no window appeared with a corrupt track"
wait_until 10 time_beyond 500 || fail "show did not run with a corrupt track"
escape_ends_show 5 "with a corrupt track"
[ "$(grep -c 'cannot play Data/Brennwald_Spot.mp3' "$E2E_TMP/stderr")" = 1 ] \
    || fail "expected one line about the track"
# SDL's disk driver announces itself; nothing else may be said.
[ "$(grep -vc '^CRITICAL: ' "$E2E_TMP/stderr")" = 1 ] || fail "expected nothing else on stderr"
echo "audio test passed"
