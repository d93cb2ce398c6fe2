#!/usr/bin/env bash
# The sanitizer build of the show, live for 30 seconds with a generated track through SDL's
# disk audio driver, then ended by Escape: status 0 and not one report from AddressSanitizer,
# LeakSanitizer or UBSan on the way.
source "$(dirname "$0")/lib.sh"
start_display

mkdir -p "$E2E_TMP/run/Data"
sox -n -r 44100 -c 2 "$E2E_TMP/tone.wav" synth 40 sine 440 vol 0.5 2> /dev/null \
    && lame --quiet -b 64 "$E2E_TMP/tone.wav" "$E2E_TMP/run/Data/Brennwald_Spot.mp3" \
    || fail "cannot make the test track"
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.raw"
wait_until 60 has_window || fail "no window appeared"
wait_until 60 time_beyond 30000 || fail "show time did not reach 30 s: '$(title)'"
focus_show
escape_ends_show 60 "after Escape"
if grep -Eq "ERROR: (Address|Leak)Sanitizer|runtime error:" "$E2E_TMP/stderr"; then
    fail "a sanitizer report"
fi
echo "sanitized run passed: $(grep -c . "$E2E_TMP/stderr") lines on stderr, none from a sanitizer"
