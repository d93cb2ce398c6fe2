#!/usr/bin/env bash
# The variable editor on Linux: Space pauses the show and opens "Edit Demo Variables" while
# the title's show time stands still; 90 typed into RotY's box and a Tab commit it with a
# beep (200 Hz in the disk driver's output; without a track it is the only sound); Escape
# in the editor resumes with the show time going on from where it stopped; a value typed
# with Escape pressed before its last key is let go still commits whole (RotZ as 37, read
# from what the test build reports at exit); and Escape in the main window while the editor
# is open ends the show with status 0.
# EDITOR_SHOT=FILE keeps a picture of the editor after the edit.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
start_display

raw=$E2E_TMP/out.raw
start_show SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" -- "$SHOW_BIN"
wait_until 20 has_window || fail "no window appeared"
wait_until 20 time_beyond 1500 || fail "show time did not rise: '$(window_title)'"

open_editor 10
paused=$(title_time)
sleep 2.5
[ "$(title_time)" = "$paused" ] || fail "the show time ran on while paused: $paused, then $(title_time)"

commit_in_editor 1 90
sleep 0.5
if [ -n "${EDITOR_SHOT:-}" ]; then import -window "$(editor_window)" "$EDITOR_SHOT" 2> /dev/null; fi
close_editor 10
wait_until 10 time_beyond "$paused" || fail "the show did not resume: '$(window_title)'"
resumed=$(title_time)
echo "paused at $paused ms, resumed at $resumed ms"
[ "$resumed" -lt $(( paused + 2000 )) ] || fail "the show time jumped by the pause: $paused, then $resumed"

# Two Tabs to RotZ's box; "37" with Escape pressed while 7 is still down: the 7 reaches the
# box in the same instant as the Escape.
open_editor 10 "again"
focus_editor
xdotool key Tab Tab 3
xdotool keydown --delay 0 7 Escape
xdotool keyup --delay 0 7 Escape
wait_until 10 no_editor || fail "the quick Escape did not close the editor"

open_editor 10 "a third time"
# Escape in the main window, with the editor open: the operator clicks the main window.
focus_show
xdotool key Escape
expect_exit 10 0 "after Escape while paused"
committed=$(sed -n 's/^variables: //p' "$SHOW_STDERR")
echo "committed: $committed"
[[ "$committed" == *"RotY 90 RotZ 37 "* ]] || fail "the editor committed '$committed', not RotY 90 and RotZ 37"

# The output's first sound: 40 ms of it, from where it rises above 1 % of full scale.
freq=$(sound_stat frequency "$raw" onset+0 0.04) peak=$(sound_stat peak "$raw" onset+0 0.04)
echo "the beep: about $freq Hz, peak $peak"
holds "$freq > 180 && $freq < 220 && $peak > 0.2" || fail "no 200 Hz beep in the output"
echo "editor test passed"
