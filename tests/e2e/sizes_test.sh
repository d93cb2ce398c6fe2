#!/usr/bin/env bash
# The show drawn at other sizes is the same picture: at the shared table of moments, the
# picture at 2048x1536 box-averaged 2x2 down against the one at 1024x768 (PSNR at least 25 dB:
# supersampling alone, where the ray march and the tubes have edges, stays above it, and a
# picture misplaced or scaled wrong by a pixel falls far below); and a 16:9 frame holds the
# 1440x1080 picture at its centre byte for byte, black around it.
#   RENDER_FRAMES: the frame renderer.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/moments.sh"
render_frames=${RENDER_FRAMES:?RENDER_FRAMES must name the frame renderer}
start_display

# draw SIZE TIMES DIR: the moments at that size into DIR.
draw() {
    "$render_frames" --size "$1" --at "$2" --out "$3" > "$3.txt" 2> "$3.err" \
        || fail "the frame renderer failed at $1: $(cat "$3.err")"
}

cd "$E2E_TMP"
all=$(moment_times all)
draw 1024x768 "$all" one
draw 2048x1536 "$all" two
diff one.txt two.txt > /dev/null || fail "the sizes place the moments differently: $(diff one.txt two.txt)"
lowest=99 lowest_at=
while read -r time _ what; do
    t=$(printf '%06d' "$time")
    verdict=$("$E2E_JUDGE" pictures "two/frame-$t.png" "one/frame-$t.png" --shrink 2 --psnr 25) \
        || fail "the 2048x1536 picture at $t ms ($what), averaged down, is not the 1024x768 one: $verdict"
    echo "$t ms, $what, at 2x: $verdict"
    psnr=${verdict#PSNR } psnr=${psnr%% dB*}
    if [ "$psnr" != inf ] && holds "$psnr < $lowest"; then lowest=$psnr lowest_at=$time; fi
done < <(moments all)
echo "the lowest at 2x: $lowest dB at $lowest_at ms"

web=$(moment_times web)
draw 1440x1080 "$web" hd
draw 1920x1080 "$web" wide
for t in ${web//,/ }; do
    name=frame-$(printf '%06d' "$t").png
    "$E2E_JUDGE" centred "wide/$name" "hd/$name" > /dev/null \
        || fail "at $t ms the 1920x1080 frame does not hold the 1440x1080 picture, black around it"
done
echo "at the browser's moments, 1920x1080 holds the 1440x1080 picture at its centre, black around it"
echo "sizes test passed"
