#!/usr/bin/env bash
# The OpenGL ES build draws the show as the desktop pipeline does: both frame renderers, on
# the same Mesa driver (one through its compatibility profile, one through OpenGL ES 3 and
# the fixed-function layer), draw a table of moments over every scene and phase, and each
# pair is judged: a PSNR of at least 40 dB and 99 % of the pixels within 4/255.
# Left out, and shown in the closing note of the ES port: the galaxy's flash from 0.4 s to
# 1.9 s of its time, where the glow multiplies the scene by up to 64, so that the two
# pipelines' one-step rounding differences in its dim sky come out as tens of steps.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
desktop=${RENDER_FRAMES:?} gles=${GLES_RENDER_FRAMES:?}
start_display

# Host times at 60 frames a second: the main sequence starts at 49533 (its tunnel runs
# restart every 11100 ms, the gem comes at 105033 and the white phase at 129533), the galaxy
# at 146533, the outro draws from 184050 and fades over 202050-204050.
moments=(
    "1000 the opening's fade-in"          "6000 the title with its growing bar"
    "14000 the terrain rising"            "20000 the terrain"
    "31000 the mirrored mesh appearing"   "40000 the mirrored mesh"
    "49600 the main sequence's white flash"
    "55000 the tunnel, first run"         "63000 the tunnel, second run"
    "79000 the third run, the first panel" "90000 the fourth run, the second panel"
    "101000 the fifth run, the third panel" "108000 the gem swinging in"
    "115000 the gem"                      "126000 the gem swinging away"
    "130000 the white phase's first caption" "135000 the white phase, a caption"
    "144000 the white phase, its last caption"
    "146540 the galaxy's flash at its height" "148500 the galaxy's flash settling"
    "149000 a ring shape near the camera" "155000 the spiked shape filling the left"
    "165000 the galaxy, settled"          "173000 the rings in front"
    "184100 the outro's first frames"     "192000 the outro"
    "203000 the outro's fade"             "204500 the outro faded out"
)
times=$(for m in "${moments[@]}"; do echo "${m%% *}"; done | paste -sd,)
cd "$E2E_TMP"
"$desktop" --at "$times" --out desktop > desktop.txt || fail "the desktop frame renderer failed"
"$gles" --at "$times" --out gles > gles.txt 2> gles.err \
    || fail "the OpenGL ES frame renderer failed: $(cat gles.err)"
# The same scenes at the same own times, by the two builds' own accounts.
diff gles.txt desktop.txt > /dev/null \
    || fail "the builds place the moments differently: $(diff gles.txt desktop.txt)"

for m in "${moments[@]}"; do
    t=$(printf '%06d' "${m%% *}") what=${m#* }
    verdict=$("$E2E_JUDGE" pictures "desktop/frame-$t.png" "gles/frame-$t.png" --psnr 40 --share 99) \
        || fail "the OpenGL ES picture at $t ms ($what) differs beyond the bound: $verdict"
    echo "$t ms, $what: $verdict"
done
echo "gles pictures test passed"
