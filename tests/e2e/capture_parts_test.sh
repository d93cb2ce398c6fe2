#!/usr/bin/env bash
# capture-show in parts: two seconds at 20 frames a second (four GOPs of ten frames) drawn as
# two parts, in reverse order, and joined, against the same range captured whole. The range
# lies in the outro's fade, so that every seam falls where each frame sets the music's
# volume, and the parts must meet it as the whole capture does. Checked: the
# settings video sites ask for (video.sh), the frame count and every frame's time, the
# frames on both sides of the seam against the frame renderer's as close as the whole
# capture's (within 1 dB), and the sound decoding to the same samples. A part that is there
# is left as it is; a missing or mismatched part is refused in one line, and nothing written.
# The same parts run by GNU parallel (scripts/capture-parallel.sh) on three job slots.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
source "$(dirname "$0")/video.sh"
capture=${CAPTURE_SHOW:?CAPTURE_SHOW must name the tool}
render_frames=${RENDER_FRAMES:?RENDER_FRAMES must name the frame renderer}
start_display
make_tone_track 205 "$E2E_TMP/run"
cd "$E2E_TMP/run"
range=(--from 202 --to 204 --fps 20 --size 640x480)

"$capture" whole.mp4 "${range[@]}" > /dev/null 2> whole.err || fail "the whole capture failed: $(tail -c 300 whole.err)"
for k in 2 1; do
    "$capture" joined.mp4 --part "$k/2" "${range[@]}" > "part$k.txt" 2> "part$k.err" \
        || fail "part $k failed: $(tail -c 300 "part$k.err")"
    cat "part$k.txt"
done
again=$("$capture" joined.mp4 --part 1/2 "${range[@]}" 2>&1) || fail "the part's rerun failed: $again"
[[ $again == *"already made"* ]] || fail "a part that was there was made again: $again"
"$capture" joined.mp4 --join 2 "${range[@]}" || fail "the join failed"

judge_video joined.mp4 20
[ "$(frame_times joined.mp4)" = "$(frame_times whole.mp4)" ] || fail "the joined frames' times are not the whole capture's"
[ "$(frame_times joined.mp4 | wc -w)" = 40 ] || fail "the joined file has $(frame_times joined.mp4 | wc -w) frames, not 40"
[ "$(sound_md5 joined.mp4)" = "$(sound_md5 whole.mp4)" ] || fail "the joined sound decodes to other samples"
echo "joined: 40 frames at the whole capture's times, the sound decoding to the same samples"

# The seam lies between frames 19 and 20 (202950 and 203000 ms).
"$render_frames" --at 202950,203000 --fps 20 --size 640x480 --out frames > /dev/null || fail "render-frames failed"
psnr_at() {  # FILE FRAME PNG: the PSNR of the file's frame against the picture, in RGB
    ffmpeg -v info -i "$1" -i "$3" -filter_complex \
        "[0:v]select=eq(n\,$2),format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr" -f null - 2>&1 \
        | sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p'
}
for frame in 19 20; do
    png=frames/frame-$(printf '%06d' $((202000 + frame * 50))).png
    joined=$(psnr_at joined.mp4 "$frame" "$png") whole=$(psnr_at whole.mp4 "$frame" "$png")
    echo "frame $frame against the renderer's: joined $joined dB, whole $whole dB"
    if [ "$joined" != inf ]; then
        { [ "$whole" != inf ] && holds "$joined >= $whole - 1"; } \
            || fail "the joined frame $frame is further from the picture than the whole capture's"
    fi
done

# The same range in four parts run by GNU parallel on three job slots, then joined.
CAPTURE_SHOW=$capture "$(dirname "$0")/../../scripts/capture-parallel.sh" par.mp4 --parts 4 "${range[@]}" -- -j3 \
    > parallel.txt 2> parallel.err || fail "capture-parallel.sh failed: $(tail -c 300 parallel.err)"
judge_video par.mp4 20
same_as_whole par.mp4 whole.mp4 || fail "the capture by GNU parallel has other times or sound than the whole capture"
echo "by GNU parallel, four parts on three slots: the whole capture's frame times and sound"

# refused LINE-PATTERN ARGS...: status 1, one line that matches, no OUT written.
refused() {
    local pattern=$1 status=0; shift
    "$capture" "$@" > /dev/null 2> refused.err || status=$?
    [ "$status" = 1 ] || fail "'$*' ended with status $status, not 1"
    { [ "$(wc -l < refused.err)" = 1 ] && grep -q "$pattern" refused.err; } || fail "'$*' said: $(cat refused.err)"
    cat refused.err
}
refused "part 1 of 3.*is missing" three.mp4 --join 3 "${range[@]}"
for k in 1 2; do cp "joined.mp4.part-$k-of-2.mov" "other.mp4.part-$k-of-2.mov"; done
refused "part 1 of 2.*other options" other.mp4 --join 2 "${range[@]}" --crf 30
{ [ ! -e three.mp4 ] && [ ! -e other.mp4 ]; } || fail "a refused join wrote a file"
echo "capture parts test passed"
