#!/usr/bin/env bash
# capture-show over the outro's fade (show time 201.5 to 204.8 s at 30 frames a second):
# picture and sound fade out together, frame by frame. Per frame, the picture's mean luma
# above black and the sound's RMS over that frame's 1470 samples must reach nothing at the
# same frame (within two) and fall to half at about the same frame (within five: the
# outro's own picture brightens and darkens as it moves, the sound does not).
source "$(dirname "$0")/lib.sh"
capture=${CAPTURE_SHOW:?CAPTURE_SHOW must name the tool}
start_display

run="$E2E_TMP/run"
mkdir -p "$run/Data"
sox -n -r 44100 -c 2 "$E2E_TMP/tone.wav" synth 215 sine 440 vol 0.5 2> /dev/null \
    && lame --quiet -b 64 "$E2E_TMP/tone.wav" "$run/Data/Brennwald_Spot.mp3" || fail "cannot make the test track"
rm -f "$E2E_TMP/tone.wav"
cd "$run"
"$capture" fade.mp4 --from 201.5 --to 204.8 --fps 30 || fail "capture-show failed"

# Luma per frame, 16 being black in the video's range.
ffmpeg -v error -i fade.mp4 -vf "signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=luma.txt" \
    -f null - || fail "cannot measure the picture"
sed -n 's/^lavfi.signalstats.YAVG=//p' luma.txt | awk '{ print $1 - 16 }' > picture.txt
# RMS of the left channel per frame of 1470 samples.
ffmpeg -v error -i fade.mp4 -f s16le -ac 2 -ar 44100 sound.raw || fail "cannot decode the sound"
od -An -v -t d2 -w4 sound.raw | awk '{ s += ($1 / 32768) ^ 2; if (++n == 1470) { print sqrt(s / n); s = n = 0 } }' \
    > sound.txt

# first_below FILE FRACTION: the first frame whose value is at most FRACTION of the mean of
# the first five; with FRACTION 0, at most a hundredth of it.
first_below() {
    awk -v f="$2" 'NR <= 5 { start += $1 / 5 } NR > 5 && !found {
        limit = f > 0 ? f * start : start / 100
        if ($1 <= limit) { print NR - 1; found = 1 } } END { if (!found) print -1 }' "$1"
}
half_picture=$(first_below picture.txt 0.5) half_sound=$(first_below sound.txt 0.5)
gone_picture=$(first_below picture.txt 0) gone_sound=$(first_below sound.txt 0)
echo "half at frame $half_picture (picture) and $half_sound (sound); gone at $gone_picture and $gone_sound"
for check in "$half_picture $half_sound 5" "$gone_picture $gone_sound 2"; do
    read -r a b within <<< "$check"
    [ "$a" -ge 0 ] && [ "$b" -ge 0 ] || fail "picture or sound does not fade out"
    [ $(( a > b ? a - b : b - a )) -le "$within" ] || fail "picture and sound fade apart: frames $a and $b"
done
echo "capture fade test passed"
