#!/usr/bin/env bash
# The sanitizer build of the show, live for 30 seconds with a generated track through SDL's
# disk audio driver, then ended by Escape: status 0 and not one report from AddressSanitizer,
# LeakSanitizer or UBSan on the way.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
start_display

make_tone_track 40 "$E2E_TMP/run"
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/out.raw" -- "$SHOW_BIN"
wait_until 60 has_window || fail "no window appeared"
wait_until 60 time_beyond 30000 || fail "show time did not reach 30 s: '$(window_title)'"
focus_show
escape_ends_show 60 "after Escape"
if grep -Eq "ERROR: (Address|Leak)Sanitizer|runtime error:" "$SHOW_STDERR"; then
    fail "a sanitizer report"
fi
echo "sanitized run passed: $(grep -c . "$SHOW_STDERR") lines on stderr, none from a sanitizer"
