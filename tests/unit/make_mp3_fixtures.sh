#!/usr/bin/env bash
# Makes the decoder's positive fixtures in DIR: a 440 Hz tone as a mono 22050 Hz MP3 and as
# a stereo 48000 Hz one, without the LAME tag, so that every decoder plays all their
# frames; NAME.samples holds each file's length in samples at its own rate, as sox reads it.
set -euo pipefail
dir=$1
mkdir -p "$dir"
sox -n -r 22050 -c 1 "$dir/mono22050.wav" synth 1 sine 440 vol 0.5
sox -n -r 48000 -c 2 "$dir/stereo48000.wav" synth 1.5 sine 440 vol 0.5
lame --quiet -t -m m "$dir/mono22050.wav" "$dir/mono22050.mp3"
lame --quiet -t "$dir/stereo48000.wav" "$dir/stereo48000.mp3"
for name in mono22050 stereo48000; do soxi -s "$dir/$name.mp3" > "$dir/$name.samples"; done
