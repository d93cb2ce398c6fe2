#!/usr/bin/env bash
# The Windows build draws the pictures the Linux build draws: both frame renderers, on the
# same Mesa software renderer (Wine's OpenGL hands the calls to it), draw a table of moments
# that covers every scene and phase, and each pair is compared. The goal is identical
# pixels; the floor is 99.9 % of the pixels within 1/255 and a PSNR of at least 50 dB. Each
# moment's difference is printed: the share of pixels more than 1/255 apart, the largest
# difference and the PSNR. The same at 1440x1080, the usual size of 4:3 video.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/wine.sh"
linux=${RENDER_FRAMES:?} windows=${WINDOWS_RENDER_FRAMES:?}
start_display
use_build windows

# Host times at 60 frames a second: the main sequence starts at 49533, the galaxy at 146533,
# the outro draws from 184050 and fades over 202050-204050.
moments=(
    "1000 the opening's fade-in"        "6000 the title with its growing bar"
    "20000 the terrain"                 "40000 the mirrored mesh"
    "55000 the tunnel, first window"    "63000 the tunnel, second window"
    "79000 the first panel"             "90000 the second panel"
    "101000 the third panel"            "115000 the gem"
    "135000 the white phase, a caption" "147000 the galaxy's flash"
    "165000 the galaxy, settled"        "192000 the outro"
    "203000 the outro's fade"
)
times=$(for m in "${moments[@]}"; do echo "${m%% *}"; done | paste -sd,)
cd "$E2E_TMP"
worst=0
# compare_at SIZE: both renderers at that size, each moment judged.
compare_at() {
    local size=$1 dir=$E2E_TMP/$1
    mkdir -p "$dir" && cd "$dir"
    "$linux" --size "$size" --at "$times" --out linux > linux.txt || fail "the Linux frame renderer failed"
    launch "$windows" --size "$size" --at "$times" --out windows > windows.txt 2> windows.err \
        || fail "the Windows frame renderer failed: $(cat windows.err)"
    # The same scenes at the same own times, by the two builds' own accounts.
    diff <(tr -d '\r' < windows.txt) linux.txt > /dev/null \
        || fail "the builds place the moments differently: $(diff <(tr -d '\r' < windows.txt) linux.txt)"
    for m in "${moments[@]}"; do
        t=$(printf '%06d' "${m%% *}") what="${m#* } at $size"
        a=linux/frame-$t.png b=windows/frame-$t.png
        [ -f "$b" ] || fail "no Windows picture at ${m%% *} ms at $size"
        # The largest channel difference at each pixel, then its share above 1/255 and its top.
        convert "$a" "$b" -compose difference -composite -separate -evaluate-sequence max diff.png
        share=$(convert diff.png -threshold 0.59% -format '%[fx:mean*100]' info:)
        largest=$(convert diff.png -format '%[fx:maxima*255]' info:)
        psnr=$(compare -metric PSNR "$a" "$b" null: 2>&1 || true)  # its status tells whether they differ
        if [ "$largest" = 0 ]; then
            echo "$t ms, $what: identical"
        else
            echo "$t ms, $what: $share % of pixels more than 1/255 apart, largest difference $largest/255, PSNR $psnr dB"
            worst=1
        fi
        { holds "$share <= 0.1" && { [ "$psnr" = inf ] || holds "$psnr >= 50"; }; } \
            || fail "the Windows picture at $t ms ($what) differs beyond the floor"
    done
}
compare_at 1024x768
compare_at 1440x1080
if [ "$worst" = 0 ]; then echo "every moment identical"; fi
echo "wine pictures test passed"
