#!/usr/bin/env bash
# The frame renderer's pictures do not depend on the window: drawn on an 800x600 screen
# without a window manager, where its 1024x768 window cannot lie wholly on the screen, they
# are the same bytes as on a large screen with one. For the build BUILD names: a window's
# parts off the screen read back as anything, and under Wine they read back black.
#   RENDER_FRAMES: the frame renderer of that build.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/wine.sh"
render_frames=${RENDER_FRAMES:?RENDER_FRAMES must name the frame renderer}

# One moment of each scene at 60 frames a second: the title with its bar, the tunnel, the
# galaxy settled, the outro.
times=6000,63000,165000,192000

# render_on START_DISPLAY SCREEN DIR: the moments drawn into DIR on a new display of
# SCREEN's size, started by START_DISPLAY. Wine's server is let go afterwards, so that the
# next run meets the next display afresh.
render_on() {
    "$1" "$2"
    use_build "$BUILD"
    launch "$render_frames" --at "$times" --out "$3" > "$3.txt" 2> "$3.err" \
        || fail "the frame renderer failed on the $2 screen: $(cat "$3.err")"
    if [ "$BUILD" = windows ]; then wineserver -w; fi
}

cd "$E2E_TMP"
render_on start_display 1280x1024 large
render_on start_display_without_wm 800x600 small

differ=0
for t in ${times//,/ }; do
    name=frame-$(printf '%06d' "$t").png
    for dir in large small; do
        [ -f "$dir/$name" ] || fail "no picture at $t ms on the $dir screen"
    done
    if cmp -s "large/$name" "small/$name"; then
        echo "$t ms: the same bytes"
        continue
    fi
    pixels=$(compare -metric AE "large/$name" "small/$name" null: 2>&1 || true)
    psnr=$(compare -metric PSNR "large/$name" "small/$name" null: 2>&1 || true)
    echo "$t ms: $pixels pixels differ, PSNR $psnr dB"
    differ=1
done
[ "$differ" = 0 ] || fail "the $BUILD build's pictures depend on the screen"
echo "offscreen test passed for the $BUILD build"
