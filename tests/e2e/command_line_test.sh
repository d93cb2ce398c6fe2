#!/usr/bin/env bash
# The command lines of the show and its tools, as a new user types them: one table of
# command lines against their status, what they print and where, and the state of the file
# system after. capture-show never destroys what OUT names: a device (a private node made
# here), a folder, a missing folder, an existing file without -y; it follows a symlink to
# its target and keeps the link. render-frames keeps to the same rules for its pictures.
# Every refusal is one line on stderr with status 2 and leaves nothing behind.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
capture=${CAPTURE_SHOW:?} render=${RENDER_FRAMES:?}
bench=${BENCH_SHOW:?}
start_display
mkdir -p "$E2E_TMP/work"
cd "$E2E_TMP/work"

# expect_run STATUS STREAM PROGRAM ARGS...: runs it; STREAM is what it must print: "usage" or
# "version" on stdout, "one line" on stderr (and nothing on stdout), or "any" (a capture).
expect_run() {
    local want=$1 stream=$2 status=0 what
    shift 2
    "$@" > "$E2E_TMP/out.txt" 2> "$E2E_TMP/err.txt" || status=$?
    what="'$(basename "$1") ${*:2}'"
    [ "$status" = "$want" ] || fail "$what ended with status $status, not $want: $(cat "$E2E_TMP/err.txt")"
    case "$stream" in
        usage) { grep -q "^usage: " "$E2E_TMP/out.txt" && [ ! -s "$E2E_TMP/err.txt" ]; } \
                   || fail "$what printed no usage on stdout" ;;
        version) [ "$(cat "$E2E_TMP/out.txt")" = "tollenvarine $VERSION" ] \
                     || fail "$what printed: $(cat "$E2E_TMP/out.txt")" ;;
        "one line") { [ "$(wc -l < "$E2E_TMP/err.txt")" = 1 ] && [ ! -s "$E2E_TMP/out.txt" ] \
                          && ! grep -q "^$" "$E2E_TMP/err.txt"; } \
                        || fail "$what did not say one line on stderr: $(cat "$E2E_TMP/err.txt")" ;;
    esac
    if compgen -G "*.partial" > /dev/null; then fail "$what left a partial file: $(ls ./*.partial)"; fi
}
# A capture of three frames, short enough for a table.
short=(--from 100 --to 100.05)

# Help and version, everywhere, on stdout with status 0; nothing else happens.
for program in "$SHOW_BIN" "$capture" "$render" "$bench"; do
    expect_run 0 usage "$program" --help
    expect_run 0 usage "$program" -h
    expect_run 0 version "$program" --version
done
[ -z "$(ls)" ] || fail "help or version left files: $(ls)"

# capture-show: what OUT names.
if [ "$(id -u)" = 0 ]; then
    mknod full c 1 7 || fail "cannot make a private device node"
    expect_run 2 "one line" "$capture" full "${short[@]}"
    [ -c full ] || fail "the device node was replaced"
    rm full
else
    echo "not root: the device row is left out"
fi
mkfifo pipe
expect_run 2 "one line" "$capture" pipe "${short[@]}"
[ -p pipe ] || fail "the FIFO was replaced"
mkdir adir.mp4
expect_run 2 "one line" "$capture" adir.mp4 "${short[@]}"
{ [ -d adir.mp4 ] && [ -z "$(ls adir.mp4)" ]; } || fail "the folder was touched"
expect_run 2 "one line" "$capture" nofolder/out.mp4 "${short[@]}"
[ ! -e nofolder ] || fail "a folder was made"
echo "made by hand" > kept.mp4
expect_run 2 "one line" "$capture" kept.mp4 "${short[@]}"
[ "$(cat kept.mp4)" = "made by hand" ] || fail "an existing file was overwritten without -y"
expect_run 0 any "$capture" kept.mp4 -y "${short[@]}"
[ "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 kept.mp4 | head -n1)" = h264 ] \
    || fail "-y did not replace the file with a capture"
ln -s target.mp4 link.mp4
expect_run 0 any "$capture" link.mp4 "${short[@]}"
{ [ -L link.mp4 ] && [ "$(readlink link.mp4)" = target.mp4 ]; } || fail "the symlink was replaced"
{ [ -f target.mp4 ] && [ "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 target.mp4 | head -n1)" = h264 ]; } \
    || fail "the symlink's target holds no capture"
expect_run 0 any "$capture" "${short[@]}" -- -dash.mp4
[ -f ./-dash.mp4 ] || fail "'--' did not end the options"
expect_run 2 "one line" "$capture" -x.mp4 "${short[@]}"
for bad in "--from 300" "--from 1:60" "--to 50 --from 60" "--fps 0" "--crf 52" "--from" "--at 5" \
           "--size 1025x768" "--part 3/2" "--part 0/2" "--part 2" "--join 0" "--part 1/2 --join 2" \
           "--render-only --part 1/2"; do
    read -ra words <<< "$bad"
    expect_run 2 "one line" "$capture" new.mp4 "${words[@]}"
done
expect_run 2 "one line" "$capture" one.mp4 two.mp4 "${short[@]}"
if [ -e new.mp4 ] || [ -e one.mp4 ] || [ -e two.mp4 ]; then fail "a refused capture made a file"; fi

# render-frames: times, folders and pictures.
for bad in "--at 999999" "--at 1000 --from 5000" "--at 1000,,2000" "--at 1000 --fps 0" \
           "--at 1x00" "--out somewhere" "--at 1000 --bogus" "--at 1000 --size 1x768" \
           "--at 1000 --size 8193x8192" "--at 1000 --size 1024" "--at 1000 --size 1024x768x2" \
           "--at 1000 --size -4x3"; do
    read -ra words <<< "$bad"
    expect_run 2 "one line" "$render" "${words[@]}"
done
expect_run 1 "one line" "$render" --at 1000 --out /proc/nope
DISPLAY='' expect_run 1 "one line" "$render" --at 1000 --out nodisplay
echo "a file" > notafolder
expect_run 2 "one line" "$render" --at 1000 --out notafolder
mkdir mine && echo "mine" > mine/frame-001000.png
expect_run 2 "one line" "$render" --at 1000 --out mine
[ "$(cat mine/frame-001000.png)" = mine ] || fail "a picture that was there was replaced without -y"
expect_run 0 any "$render" --at 1000 --out mine -y
[ "$(head -c 4 mine/frame-001000.png | tail -c 3)" = PNG ] || fail "-y did not replace the picture"
expect_run 0 any "$render" --at 1000 --out made
expect_run 0 any "$render" --at 1000 --out made
[ "$(head -c 4 made/frame-001000.png | tail -c 3)" = PNG ] || fail "no picture in the folder it made"

# bench-show and the show refuse what they do not know, before they start.
expect_run 2 "one line" "$bench" --bogus
expect_run 2 "one line" "$bench" --size 0x0
expect_run 2 "one line" "$SHOW_BIN" --bogus
expect_run 2 "one line" "$SHOW_BIN" --window 640
expect_run 2 "one line" "$SHOW_BIN" --fullscreen --window 800x600
expect_run 2 "one line" "$SHOW_BIN" --from 300
expect_run 2 "one line" "$SHOW_BIN" somefile
has_window && fail "a refused command line opened a window"
echo "command line test passed"
