#!/usr/bin/env bash
# What the page plays in Chromium, heard through a private PulseAudio null sink (paced in
# real time, as a sound card is) and placed on the show's clock, as the desktop sound test
# places the desktop build's. The position track is served as the show's own. Checked:
#   - from the start: silence until 4 s on the opening's own clock, then the track, each
#     second's mark in step, the tone at its own pitch;
#   - ?from=95: the track from its 91st second, in step likewise;
#   - ?from=200: the music fades out with the picture, frame by frame, heard with the music
#     of its frames.
# The recording is placed on the show's clock by the wall clock: the recording's length read
# as it grows, and the show time of each title the program sets, read in the page.
#   WEB_BUILD: the web build's folder; WEB_TESTS: tests/web, with its node_modules.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
source "$(dirname "$0")/judges.sh"
web=${WEB_BUILD:?} tests=${WEB_TESTS:?}
start_display
start_pulse
make_position_track 205 "$E2E_TMP/run"
track=$E2E_TMP/run/$SHOW_TRACK

delay=150  # ms the music's first sound may come after its frame: the frame's work, a top-up
bound=60   # ms, as for the desktop build: the music's 40 and a frame's 17; the placing's few
# ms: the fade against the music, as placed, as for the desktop build, and Chromium's own
# output after the worklet, which the page cannot write over (87 to 111 ms here).
within=$((10 + 150))

# heard_or_gone NAME UNTIL-MS PID: NAME.raw holds the sound up to UNTIL-MS, or the page's
# player PID has ended (and says why).
heard_or_gone() { recording_reaches "$1" "$2" || ! kill -0 "$3" 2> /dev/null; }

# play_page NAME FROM-S UNTIL-MS: records the sink into NAME.raw while the page plays from
# FROM-S (0: the start) until its show time passes UNTIL-MS and the recording holds the
# sound up to there, with the recording's length in NAME.length and the title's show times
# in NAME.titles.
play_page() {
    local watch page status=0
    record_start "$E2E_TMP/$1.raw"
    watch_length "$E2E_TMP/$1.raw" > "$E2E_TMP/$1.length" &
    watch=$!
    E2E_PIDS+=("$watch")
    # Without NODE_OPTIONS: the web build's --no-experimental-fetch breaks playwright.
    env -u NODE_OPTIONS node "$tests/sound.js" "$web" "$track" "$SHOW_CAPTION" "$2" "$3" \
        "$E2E_TMP/$1.heard" > "$E2E_TMP/$1.titles" &
    page=$!
    E2E_PIDS+=("$page")
    wait_until 240 heard_or_gone "$1" "$3" "$page" || fail "the recording did not reach $3 ms ($1)"
    touch "$E2E_TMP/$1.heard"
    wait "$page" || status=$?
    kill "$watch" 2> /dev/null || true
    wait "$watch" 2> /dev/null || true
    record_stop
    [ "$status" = 0 ] || fail "the page did not play ($1)"
}

# Until the mark of track second 4 (near 9.5 s) and the tone after it that tells its second
# have been heard: the show ends a frame or two after the Escape.
play_page start 0 10500
judge_start start "$delay" "$bound"

# Likewise through the mark of second 94, at 98 s.
play_page from95 95 99000
judge_from_95 from95 "$bound"

# The fade, which ends at 204 s, and the silence after it.
play_page end 200 204600
read -r shift _ <<< "$(placing end)"
"$E2E_JUDGE" heard-fade "$E2E_TMP/end.raw" "$shift" "$E2E_TMP/end.titles" 4016.7 "$within" \
    || fail "the music does not fade with the picture"
echo "web sound test passed"
