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

# The stereo file behind 200 KiB of other bytes (more than libmpg123 looks through by
# default): zeros, and random bytes from a fixed seed; and inside a WAV file, as ffmpeg
# wraps MPEG audio without decoding it.
head -c 204800 /dev/zero | cat - "$dir/stereo48000.mp3" > "$dir/junk-zeros.mp3"
python3 -c 'import random, sys; random.seed(29); sys.stdout.buffer.write(random.randbytes(204800))' \
    | cat - "$dir/stereo48000.mp3" > "$dir/junk-random.mp3"
quiet=(-loglevel error -y)
ffmpeg "${quiet[@]}" -i "$dir/stereo48000.mp3" -c:a copy "$dir/mpeg-in.wav"
# What people name .mp3 by mistake: PCM WAV, Ogg Vorbis, FLAC and AAC in MP4.
cp "$dir/stereo48000.wav" "$dir/pcm-wav.mp3"
for format in ogg flac m4a; do
    ffmpeg "${quiet[@]}" -i "$dir/stereo48000.wav" -f "${format/m4a/ipod}" "$dir/$format.mp3"
done
