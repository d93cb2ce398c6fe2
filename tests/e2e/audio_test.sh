#!/usr/bin/env bash
# Sound through SDL's disk driver: with a generated track the mixer's output is silent until
# the music starts a little after 4 s of show time and then holds the track's 440 Hz tone;
# with a corrupt track the show still runs and says so exactly once.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
start_display

make_tone_track 15 "$E2E_TMP/run"
raw=$E2E_TMP/out.raw
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" -- "$SHOW_BIN"
wait_until 20 has_window || fail "no window appeared"
wait_until 20 time_beyond 9000 || fail "show did not reach 9 s: '$(window_title)'"
escape_ends_show 5
grep -q "cannot play" "$SHOW_STDERR" && fail "the good track was refused"

# The output starts when the audio device opens, before the show's set-up, whose length
# varies with the machine's load; so the music is looked for at the output's end, which
# comes some 5 s after it started (the show ran to 9 s), not at a fixed offset.
late=$(decimal "$(raw_seconds "$raw") - 2" 3)
quiet=$(sound_stat rms "$raw" 0 3.9)
loud=$(sound_stat rms "$raw" "$late" 1.5)
freq=$(sound_stat frequency "$raw" "$late" 1.5)
echo "before the music: RMS $quiet; after: RMS $loud at about $freq Hz"
# A sine at half of full scale has an RMS of about 0.35.
holds "$quiet < 0.001 && $loud > 0.25 && $loud < 0.45 && $freq > 420 && $freq < 460" \
    || fail "the output does not hold the track where it should"

# A corrupt track: the show runs silent and says so once.
head -c 20000 /dev/zero > "$E2E_TMP/run/$SHOW_TRACK"
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" -- "$SHOW_BIN"
wait_until 20 has_window || fail "no window appeared with a corrupt track"
wait_until 10 time_beyond 500 || fail "show did not run with a corrupt track"
escape_ends_show 5 "with a corrupt track"
[ "$(grep -c "cannot play $SHOW_TRACK" "$SHOW_STDERR")" = 1 ] || fail "expected one line about the track"
# SDL's disk driver announces itself; nothing else may be said.
[ "$(grep -vc '^CRITICAL: ' "$SHOW_STDERR")" = 1 ] || fail "expected nothing else on stderr"
echo "audio test passed"
