#!/usr/bin/env bash
# The OpenGL ES build draws the show as the desktop pipeline does: both frame renderers, on
# the same Mesa driver (one through its compatibility profile, one through OpenGL ES 3 and
# the fixed-function layer), draw a table of moments over every scene and phase, and each
# pair is judged: a PSNR of at least 40 dB and 99 % of the pixels within 4/255, at the
# default size and at 1440x1080.
# The moments are moments.sh's table, shared with the browser's test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/moments.sh"
desktop=${RENDER_FRAMES:?} gles=${GLES_RENDER_FRAMES:?}
start_display

times=$(moment_times all)
# compare_at SIZE: both renderers at that size, each moment judged.
compare_at() {
    local size=$1 dir=$E2E_TMP/$1
    mkdir -p "$dir" && cd "$dir"
    "$desktop" --size "$size" --at "$times" --out desktop > desktop.txt \
        || fail "the desktop frame renderer failed"
    "$gles" --size "$size" --at "$times" --out gles > gles.txt 2> gles.err \
        || fail "the OpenGL ES frame renderer failed: $(cat gles.err)"
    # The same scenes at the same own times, by the two builds' own accounts.
    diff gles.txt desktop.txt > /dev/null \
        || fail "the builds place the moments differently: $(diff gles.txt desktop.txt)"
    while read -r time _ what; do
        t=$(printf '%06d' "$time")
        verdict=$("$E2E_JUDGE" pictures "desktop/frame-$t.png" "gles/frame-$t.png" --psnr 40 --share 99) \
            || fail "the OpenGL ES picture at $t ms ($what) at $size differs beyond the bound: $verdict"
        echo "$t ms, $what, at $size: $verdict"
    done < <(moments all)
}
compare_at 1024x768
compare_at 1440x1080
echo "gles pictures test passed"
