#!/usr/bin/env bash
# ./run.sh's choice of track (scripts/play.sh, which run.sh ends in): with the real track at
# the repository root the show runs there; without it, it says so in one line and runs from
# the build's stand-in folder, where it plays the synthesised score. Its arguments reach
# the show. A scratch root holds a copy of the script beside the real build.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
start_display

root=$E2E_TMP/root
build=$(cd "$(dirname "$SHOW_BIN")" && pwd)
mkdir -p "$root/scripts" "$root/build"
cp "$PLAY_SCRIPT" "$root/scripts/play.sh"
ln -s "$build" "$root/build/release"
[ -f "$build/stand-in/$SHOW_TRACK" ] || fail "the build made no stand-in score"

# play_from_60 CONTEXT: starts play.sh with --from 60 and waits until the show is past 60 s.
play_from_60() {
    start_show SDL_AUDIODRIVER=dummy -- "$root/scripts/play.sh" --from 60
    wait_until 60 has_window || fail "no window appeared $1"
    wait_until 20 time_beyond 60000 || fail "--from 60 did not reach the show $1: '$(window_title)'"
}
show_dir() { readlink -f "/proc/$SHOW_PID/cwd"; }

play_from_60 "without the real track"
[ "$(show_dir)" = "$build/stand-in" ] || fail "the show runs in $(show_dir), not in the stand-in folder"
{ [ "$(wc -l < "$SHOW_STDOUT")" = 1 ] && grep -q "plays the stand-in score" "$SHOW_STDOUT"; } \
    || fail "expected one line about the stand-in, got: $(cat "$SHOW_STDOUT")"
grep -q "cannot play" "$SHOW_STDERR" && fail "the stand-in score was refused"
escape_ends_show 10 "with the stand-in"

make_tone_track 3 "$root"
play_from_60 "with the real track"
[ "$(show_dir)" = "$(readlink -f "$root")" ] || fail "the show runs in $(show_dir), not at the root"
[ -s "$SHOW_STDOUT" ] && fail "unexpected output with the real track: $(cat "$SHOW_STDOUT")"
grep -q "cannot play" "$SHOW_STDERR" && fail "the track at the root was refused"
escape_ends_show 10 "with the real track"
echo "play test passed"
