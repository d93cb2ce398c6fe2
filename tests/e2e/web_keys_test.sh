#!/usr/bin/env bash
# The page's keys in Chromium, as the editor test has them on the desktop: tests/web/keys.js
# plays the show with them and checks what the page shows (the editor's rows and cells, the
# title's show time, full screen, the end screen, "play again", the end of a run from 200 s).
# Judged here: the 200 Hz beep that committing RotY's box mixes, and the canvas, paused
# before the commit and after it, against the picture hook's drawing of the same moments
# with the show's own values: the same picture before, the mesh turned after.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
web=${WEB_BUILD:?} tests=${WEB_TESTS:?}
start_display

cd "$E2E_TMP"
node "$tests/keys.js" "$web" out || fail "the page did not answer its keys as the desktop does"
read -r before after < out/paused

freq=$(sound_stat frequency out/beep.raw onset+0 0.04) peak=$(sound_stat peak out/beep.raw onset+0 0.04)
echo "the beep: about $freq Hz, peak $peak"
holds "$freq > 180 && $freq < 220 && $peak > 0.2" || fail "no 200 Hz beep in what was mixed"

node "$tests/moments.js" "$web" "$before,$after" hook > /dev/null || fail "the page drew no pictures"
# hook_picture T: the picture hook's drawing of T as a picture beside the canvas's.
hook_picture() {
    convert -size 1024x768 -depth 8 "rgba:hook/frame-$(printf '%06d' "$1").rgba" -flip -alpha off \
        "hook/$1.png" || fail "the picture hook's drawing of $1 ms is not a picture"
}
hook_picture "$before"
hook_picture "$after"
# The same browser draws both ways: the same values give the same picture (identical here).
unedited=$("$E2E_JUDGE" pictures "out/live-$before.png" "hook/$before.png" --psnr 40) \
    || fail "the canvas paused at $before ms is not the show's picture of that moment: $unedited"
edited=$("$E2E_JUDGE" pictures "out/live-$after.png" "hook/$after.png")
echo "the canvas against the show's own values: before the commit $unedited; after it $edited"
# RotY at 90 turns the mesh across the middle of the picture: far below 20 dB.
psnr=$(sed -nE 's/^PSNR ([0-9.]+) dB.*/\1/p' <<< "$edited")
{ [ -n "$psnr" ] && holds "$psnr < 20"; } || fail "the frame after the commit does not show RotY at 90"
echo "web keys test passed"
