#!/usr/bin/env bash
# Fuzzes the track loader: FUZZER WORKDIR [SECONDS, 60 by default].
# The seed corpus is made here and now: short layer III files from lame at every MPEG rate
# (MPEG-1, 2 and 2.5), mono and stereo, with and without the LAME tag, layer II files from
# ffmpeg at each rate it takes, and truncated and bit-flipped copies of them all;
# the regression inputs kept in regressions/ join it and must pass first. Anything found
# is kept in WORKDIR/findings and fails the run.
set -euo pipefail
fuzzer=$1 work=$2 seconds=${3:-60}
here=$(cd "$(dirname "$0")" && pwd)
seeds="$work/seeds" corpus="$work/corpus" findings="$work/findings"
rm -rf "$seeds" "$findings"
mkdir -p "$seeds" "$corpus" "$findings"

n=0
for rate in 8000 11025 12000 16000 22050 24000 32000 44100 48000; do
    for channels in 1 2; do
        sox -n -r "$rate" -c "$channels" "$seeds/tone.wav" synth 0.15 sine 300-900 vol 0.5 2> /dev/null
        for tag in "" -t; do
            mode=$([ "$channels" = 1 ] && echo "-m m" || echo "")
            # shellcheck disable=SC2086
            lame --quiet $tag $mode -b 32 "$seeds/tone.wav" "$seeds/seed$n.mp3"
            n=$((n + 1))
        done
    done
done
rm -f "$seeds/tone.wav"
for rate in 16000 22050 24000 32000 44100 48000; do
    for channels in 1 2; do
        ffmpeg -loglevel error -f lavfi -i "sine=frequency=500:duration=0.15:sample_rate=$rate" \
            -ac "$channels" -c:a mp2 -b:a 64k -f mp2 "$seeds/seed$n.mp3"
        n=$((n + 1))
    done
done
# Damaged copies: the first half of each file, and each file with bytes flipped.
for f in "$seeds"/seed*.mp3; do
    size=$(stat -c %s "$f")
    head -c $((size / 2)) "$f" > "${f%.mp3}-half.mp3"
    cp "$f" "${f%.mp3}-flipped.mp3"
    for at in 4 40 $((size / 3)) $((size / 2)); do
        printf '\xa5' | dd of="${f%.mp3}-flipped.mp3" bs=1 seek="$at" conv=notrunc status=none
    done
done
echo "seed corpus: $(find "$seeds" -type f | wc -l) files"

# Inputs that once found a fault must go through cleanly, and quickly, before anything new
# is tried; they then seed the run as well.
if compgen -G "$here/regressions/*" > /dev/null; then
    "$fuzzer" -timeout=5 -artifact_prefix="$findings/" "$here"/regressions/* > "$work/regressions.log" 2>&1 || {
        tail -n 30 "$work/regressions.log"
        echo "run_fuzz: a regression input fails again" >&2
        exit 1
    }
    echo "regression inputs: $(find "$here/regressions" -type f | wc -l), all pass"
fi

"$fuzzer" "$corpus" "$seeds" "$here/regressions" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 2> "$work/fuzz.log" || {
    tail -n 30 "$work/fuzz.log"
    echo "run_fuzz: the fuzzer found a fault; the input is in $findings" >&2
    exit 1
}
grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb" "$work/fuzz.log" | tail -n 3
echo "fuzzing passed: $(grep -o 'cov: [0-9]*' "$work/fuzz.log" | tail -n 1), $(find "$corpus" -type f | wc -l) inputs in the corpus"
