#!/usr/bin/env bash
# The Windows build under Wine: its window carries the caption with a rising show time, it
# renders (the window's picture is not uniform), Space opens the variable editor, Escape in
# the editor resumes, Escape ends it with status 0, --from starts it mid-show and --version
# prints the version. It runs without the track, silent, as a Windows user without Data/
# would see it. Without OpenGL 2.0 it says why in a message box and ends with status 1.
source "$(dirname "$0")/lib.sh"
exe=${WINDOWS_EXE:?WINDOWS_EXE must name the cross-built executable}
[ -f "$exe" ] || fail "no Windows build at $exe"
# No sound card here: Wine's audio drivers stay off and the show says it runs silent.
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;winealsa.drv,winepulse.drv=d"
# One prefix per test run, kept beside the build so that later runs start at once.
start_display
use_wine_prefix "$(dirname "$exe")/wineprefix"

# What it is asked for goes to where its output goes, with status 0.
[ "$(wine "$exe" --version 2> /dev/null)" = "tollenvarine $VERSION" ] \
    || fail "--version under Wine printed: $(wine "$exe" --version 2>&1)"

SHOW_BIN=wine
SHOW_ARGS=("$exe")
start_show
wait_until 60 has_window || fail "no window appeared under Wine"
wait_until 60 time_beyond 0 || fail "title shows no show time: '$(title)'"
first=$(title_time)
# By 2.5 s the opening's picture has faded in from black.
wait_until 60 time_beyond "$((first > 2500 ? first : 2500))" \
    || fail "show time is not rising: '$(title)'"

import -window "$(show_window)" "$E2E_TMP/shot.png" 2> /dev/null || fail "no screenshot"
colours=$(convert "$E2E_TMP/shot.png" -format '%k' info:)
[ "$colours" -gt 16 ] || fail "the window shows only $colours colours"

# The variable editor: Space opens the dialog and holds the show time, Escape in it resumes.
focus_show
xdotool key space
wait_until 30 has_editor || fail "Space did not open the editor under Wine"
paused=$(title_time)
sleep 1
[ "$(title_time)" = "$paused" ] || fail "the show time ran on while paused under Wine"
xdotool windowactivate --sync "$(editor_window)" > /dev/null 2>&1
xdotool key Escape
wait_until 30 no_editor || fail "Escape in the editor did not close it under Wine"
wait_until 30 time_beyond "$paused" || fail "the show did not resume under Wine: '$(title)'"

focus_show
escape_ends_show 20 "after Escape under Wine"
grep -q "cannot play Data/Brennwald_Spot.mp3" "$E2E_TMP/stderr" || fail "no word about the missing track"

# --from starts mid-show: 95 s, which playing from 0 would take 95 s to reach.
SHOW_ARGS=("$exe" --from 95)
start_show
wait_until 60 has_window || fail "no window appeared under Wine with --from 95"
wait_until 60 time_beyond 94999 || fail "--from 95 did not start at 95 s under Wine: '$(title)'"
focus_show
escape_ends_show 20 "after --from 95 under Wine"
SHOW_ARGS=("$exe")

# A driver without OpenGL 2.0: a message box says why, and the show ends with status 1.
message_box() {
    for w in $(xdotool search --onlyvisible --name 'Tollenvarine - Korvex 2011' 2> /dev/null); do
        [ "$(xwininfo -id "$w" | awk '/Width:/ {print $2}')" -lt 1024 ] && { echo "$w"; return; }
    done
}
has_message_box() { [ -n "$(message_box)" ]; }
start_show MESA_GL_VERSION_OVERRIDE=1.5
wait_until 60 has_message_box || fail "no message box with an old OpenGL"
xdotool key --window "$(message_box)" Return
wait_exit 20
[ "$EXIT_STATUS" = 1 ] || fail "exit status $EXIT_STATUS with an old OpenGL"
grep -q "lacks OpenGL 2.0" "$E2E_TMP/stderr" || fail "no clear message with an old OpenGL"
wineserver -k 2> /dev/null || true
echo "wine test passed"
