#!/usr/bin/env bash
# capture-show over the outro's fade (show time 201.5 to 204.8 s at 30 frames a second):
# picture and sound fade out together, frame by frame. Per frame, the picture's mean luma
# above black and the sound's RMS over that frame's 1470 samples must reach nothing at the
# same frame (within two) and fall to half at about the same frame (within five: the
# outro's own picture brightens and darkens as it moves, the sound does not); e2e-judge
# fade-together judges.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
capture=${CAPTURE_SHOW:?CAPTURE_SHOW must name the tool}
start_display

make_tone_track 215 "$E2E_TMP/run"
cd "$E2E_TMP/run"
"$capture" fade.mp4 --from 201.5 --to 204.8 --fps 30 || fail "capture-show failed"

# Luma per frame, in the video's range (16 is black), and the sound as it was captured.
ffmpeg -v error -i fade.mp4 -vf "signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=luma.txt" \
    -f null - || fail "cannot measure the picture"
# The first frame is left out of both: its sound's first 21 ms are the AAC encoder's start-up
# (the file has no edit list to hide it), which would lower the level the fade is measured from.
sed -n 's/^lavfi.signalstats.YAVG=//p' luma.txt | tail -n +2 > picture.txt
ffmpeg -v error -i fade.mp4 -f s16le -ac 2 -ar 44100 all.raw || fail "cannot decode the sound"
tail -c +$((1470 * 4 + 1)) all.raw > sound.raw
"$E2E_JUDGE" fade-together picture.txt sound.raw || fail "picture and sound do not fade out together"
echo "capture fade test passed"
