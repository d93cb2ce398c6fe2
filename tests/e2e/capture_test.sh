#!/usr/bin/env bash
# capture-show: two seconds of the opening at 30 frames a second, across the music's start
# at 4 s, read back with ffprobe and ffmpeg: the settings video sites ask for (video.sh),
# the size, frame count and duration, a picture against the frame renderer's of the same
# moment (PSNR in RGB, converted back with the matrix the file names), the sound silent
# before 4 s and the track after it, its start on a frame's start in a player that ignores
# edit lists, the same frames from a second capture, Ctrl-C leaving a playable file, and the
# errors that leave no file behind.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
source "$(dirname "$0")/video.sh"
capture=${CAPTURE_SHOW:?CAPTURE_SHOW must name the tool}
render_frames=${RENDER_FRAMES:?RENDER_FRAMES must name the frame renderer}
start_display

make_tone_track 12 "$E2E_TMP/run"
cd "$E2E_TMP/run"

probe() { ffprobe -v error -select_streams "$1" -show_entries "$2" -of default=nw=1:nk=1 "$3"; }

"$capture" a.mp4 --from 3 --to 5 --fps 30 > summary.txt 2> progress.txt \
    || fail "capture-show failed: $(tail -c 300 progress.txt)"
cat summary.txt
judge_video a.mp4 30
[ "$(probe v stream=width,height a.mp4 | tr '\n' ' ')" = "$SHOW_WIDTH $SHOW_HEIGHT " ] \
    || fail "video size: $(probe v stream=width,height a.mp4 | tr '\n' ' ')"
frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 a.mp4) \
    || fail "ffprobe cannot count the frames"
[ "$frames" = 60 ] || fail "$frames frames, not 60"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 a.mp4) || fail "ffprobe reads no duration"
holds "$duration > 2 - 1/30 && $duration < 2 + 1/30" || fail "lasts $duration s, not 2"

# Frame 45 is show time 4.5 s: the frame renderer's picture of it at the same rate.
"$render_frames" --at 4500 --fps 30 --out frames > /dev/null || fail "render-frames failed"
psnr=$(ffmpeg -v info -i a.mp4 -i frames/frame-004500.png -filter_complex \
    "[0:v]select=eq(n\,45),format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr" -f null - 2>&1 \
    | sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p')
echo "PSNR of frame 45 against the frame renderer's: $psnr dB"
[ "$psnr" = inf ] || holds "$psnr > 35" || fail "the picture differs (PSNR $psnr dB)"

# The music starts at show time 4 s: one second into the file.
ffmpeg -v error -i a.mp4 -f s16le -ac 2 -ar 44100 sound.raw || fail "cannot decode the sound"
quiet=$(sound_stat rms sound.raw 0 0.95) loud=$(sound_stat rms sound.raw 1.1 0.8)
freq=$(sound_stat frequency sound.raw 1.1 0.8)
echo "sound: RMS $quiet before 4 s, $loud after, at about $freq Hz"
holds "$quiet < 0.001 && $loud > 0.3 && $freq > 420 && $freq < 460" \
    || fail "the sound is not silent before 4 s and the track after"
# The music starts with a frame, so it is heard from a frame's start on; the AAC encoder's
# priming (1024 samples, 21 ms) heard before it would put it 21 ms after one.
ffmpeg -v error -ignore_editlist 1 -i a.mp4 -f s16le -ac 2 -ar 44100 plain.raw || fail "cannot decode the sound"
onset=$("$E2E_JUDGE" onset plain.raw) || fail "no sound in the capture"
off=$(decimal "$onset - int($onset * 30 / 1000 + 0.5) * 1000 / 30" 3)
echo "the music is heard from $onset ms, $off ms from a frame's start"
holds "$off >= -0.5 && $off <= 0.5" || fail "the music is heard $off ms from the start of its frame"

"$capture" b.mp4 --from 3 --to 5 --fps 30 > /dev/null 2>&1 || fail "the second capture failed"
[ "$(ffmpeg -v error -i a.mp4 -f framemd5 - | grep -v '^#')" = "$(ffmpeg -v error -i b.mp4 -f framemd5 - | grep -v '^#')" ] \
    || fail "two captures of the same range decode differently"

# Ctrl-C after a few frames: the file so far, playable.
"$capture" c.mp4 --from 3 --to 60 --fps 30 > /dev/null 2> c.err &
pid=$!
wait_until 60 grep -q "frame [5-9][0-9]* of" c.err || fail "no progress line: $(cat c.err)"
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 130 ] || fail "Ctrl-C ended the capture with status $status"
stopped=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 c.mp4) \
    || stopped=0
[ "${stopped:-0}" -ge 5 ] || fail "the interrupted file holds ${stopped:-no} frames"
if compgen -G "*.partial" > /dev/null; then fail "a partial file was left behind: $(ls ./*.partial)"; fi

expect_error() {  # STATUS OUT ARGS...: one line on stderr, no file named OUT
    local want=$1 out=$2; shift 2
    local status=0
    "$capture" "$@" > /dev/null 2> err.txt || status=$?
    [ "$status" = "$want" ] || fail "'$*' ended with status $status, not $want"
    [ "$(wc -l < err.txt)" = 1 ] || fail "'$*' said: $(cat err.txt)"
    [ ! -e "$out" ] || fail "'$*' left a file behind"
    if compgen -G "*.partial" > /dev/null; then fail "'$*' left a partial file behind"; fi
}
expect_error 2 /nonexistent/x.mp4 /nonexistent/x.mp4 --from 3 --to 4
expect_error 2 d.mp4 d.mp4 --from 10 --to 5
expect_error 2 d.mp4 d.mp4 --to 300
expect_error 2 d.mp4 d.mp4 --colour red
echo "capture test passed"
