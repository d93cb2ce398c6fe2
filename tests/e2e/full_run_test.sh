#!/usr/bin/env bash
# One whole show with a generated track through SDL's disk audio driver: the picture runs
# to the end with no black stretch, the music starts a little after 4 s and fades out over
# the outro's two seconds near 202-204 s, the process's memory and open files stay flat
# while each scene plays, and the show ends by itself shortly after 207 s with status 0.
source "$(dirname "$0")/lib.sh"
start_display

mkdir -p "$E2E_TMP/run/Data"
sox -n -r 44100 -c 2 "$E2E_TMP/tone.wav" synth 215 sine 440 vol 0.5 2> /dev/null \
    || fail "sox cannot make the test tone"
lame --quiet -b 64 "$E2E_TMP/tone.wav" "$E2E_TMP/run/Data/Brennwald_Spot.mp3" \
    || fail "lame cannot encode the test tone"
rm -f "$E2E_TMP/tone.wav"

raw="$E2E_TMP/out.raw"
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
wait_until 20 has_window || fail "no window appeared"
started=$(date +%s)

# Every ten seconds of show time from 10 s to 200 s the window must show a picture: every
# scene draws something at those moments (the outro's fade in from black, near 184 s, and
# its fade out after 202 s fall between them).
# At the same moments the process's resident memory (kB) and open descriptors are noted.
brightness() { import -window "$(show_window)" png:- 2> /dev/null | convert - -format '%[fx:mean]' info:; }
declare -A rss fds
for second in $(seq 10 10 200); do
    wait_until 60 time_beyond $(( second * 1000 )) || fail "show time did not reach $second s: '$(title)'"
    rss[$second]=$(awk '/^VmRSS:/ {print $2}' "/proc/$SHOW_PID/status")
    fds[$second]=$(ls "/proc/$SHOW_PID/fd" | wc -l)
    mean=$(brightness) || fail "cannot read the window at $second s"
    echo "at $(title_time) ms: mean brightness $mean, memory ${rss[$second]} kB, ${fds[$second]} open files"
    awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "the picture is black at $(title_time) ms"
done
# No descriptor is left open on the way. Memory is allocated when a scene first draws (the
# GL driver compiles its programs and lays out its textures then, and the main sequence
# loads a larger cube map), so it is held to 2 MB within each scene once it has played for
# ten seconds: the main sequence, the galaxy and the outro.
for second in $(seq 20 10 200); do
    [ "${fds[$second]}" -le "${fds[10]}" ] || fail "${fds[$second]} open files at $second s, ${fds[10]} at 10 s"
done
for stretch in "60 140" "160 180" "190 200"; do
    read -r from to <<< "$stretch"
    low=${rss[$from]} high=${rss[$from]}
    for second in $(seq "$from" 10 "$to"); do
        [ "${rss[$second]}" -lt "$low" ] && low=${rss[$second]}
        [ "${rss[$second]}" -gt "$high" ] && high=${rss[$second]}
    done
    echo "memory from $from s to $to s: $low to $high kB"
    [ $(( high - low )) -le 2048 ] || fail "memory grew by $(( high - low )) kB between $from s and $to s"
done
wait_until 240 time_beyond 206000 || fail "show time did not reach 206 s: '$(title)'"
wait_exit 10
elapsed=$(( $(date +%s) - started ))
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS at the end of the show"
[ "$elapsed" -ge 205 ] || fail "the show ended after only $elapsed s"

# rms START LENGTH: the left channel's RMS over a stretch of the output, in seconds. The
# output starts when the audio device opens, a little before the show clock.
rms() {
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" -n remix 1 trim "$1" "$2" stat 2>&1 \
        | awk -F: '$1 ~ /RMS +amplitude/ {gsub(/ /, "", $2); print $2}'
}
# The fade ends about three seconds before the show does, so the output's last second must
# be silent whatever the frame rate; the frames before 200 s still play at full volume.
length=$(( $(stat -c %s "$raw") / 4 ))
tail_start=$(awk -v n="$length" 'BEGIN { printf "%.3f", n / 44100 - 1.2 }')
before=$(rms 0 3.9) music=$(rms 100 2) late=$(rms 199 2) after=$(rms "$tail_start" 1)
echo "RMS: before the music $before, mid-show $music, before the fade $late, in the last second $after"
awk -v b="$before" -v m="$music" -v l="$late" -v a="$after" 'BEGIN {
    exit !(b < 0.001 && m > 0.3 && l > 0.3 && a < 0.001) }' \
    || fail "the music does not start, play and fade where it should"
echo "full run passed: ended by itself after $elapsed s"
