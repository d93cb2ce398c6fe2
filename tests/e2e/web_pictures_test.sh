#!/usr/bin/env bash
# The page draws the show as the native OpenGL ES build does: moments.sh's browser moments,
# drawn by the page's picture hook in Chromium (WebGL 2 through ANGLE on Mesa's llvmpipe)
# and by the ES build's frame renderer, each pair judged: a PSNR of at least 38 dB. The
# desktop build's pictures are set beside them for the record.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/moments.sh"
web=${WEB_BUILD:?} gles=${GLES_RENDER_FRAMES:?} desktop=${RENDER_FRAMES:?}
start_display

times=$(moment_times web)
cd "$E2E_TMP"
renderer=$(node "$WEB_TESTS/moments.js" "$web" "$times" browser) || fail "the page drew no pictures"
echo "the browser drew with $renderer"
"$gles" --at "$times" --out gles > /dev/null || fail "the OpenGL ES frame renderer failed"
"$desktop" --at "$times" --out desktop > /dev/null || fail "the desktop frame renderer failed"

while read -r time _ what; do
    t=$(printf '%06d' "$time")
    convert -size 1024x768 -depth 8 "rgba:browser/frame-$t.rgba" -flip -alpha off \
        "browser/frame-$t.png" || fail "the browser's picture at $t ms is not a picture"
    verdict=$("$E2E_JUDGE" pictures "gles/frame-$t.png" "browser/frame-$t.png" --psnr 38 --share 0) \
        || fail "the browser's picture at $t ms ($what) differs beyond the bound: $verdict"
    beside=$("$E2E_JUDGE" pictures "desktop/frame-$t.png" "browser/frame-$t.png" --psnr 0 --share 0) || true
    echo "$t ms, $what: against OpenGL ES: $verdict; against desktop: $beside"
done < <(moments web)
echo "web pictures test passed"
