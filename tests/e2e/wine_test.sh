#!/usr/bin/env bash
# The Windows build under Wine: its window carries the caption with a rising show time and
# the show's icon (the exe's 32-pixel one, as Wine hands it to X), it renders (the window's
# picture is not uniform), Space opens the variable editor, Escape in
# the editor resumes, Escape ends it with status 0, --from starts it mid-show and --version
# prints the version. It runs without the track, silent, as a Windows user without Data/
# would see it. Without OpenGL 2.0 it says why in a message box and ends with status 1.
#   SHOW_BIN: the cross-built tollenvarine.exe; ICON_PNG: the icon it was built with, 32 px.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/wine.sh"
[ -f "$SHOW_BIN" ] || fail "no Windows build at $SHOW_BIN"
start_display
# No sound card here: Wine's sound drivers stay off and the show says it runs silent.
use_build windows

# What it is asked for goes to where its output goes, with status 0.
[ "$(launch "$SHOW_BIN" --version 2> /dev/null)" = "tollenvarine $VERSION" ] \
    || fail "--version under Wine printed: $(launch "$SHOW_BIN" --version 2>&1)"

start_show -- "$SHOW_BIN"
wait_until 60 has_window || fail "no window appeared under Wine"
wait_until 60 time_beyond 0 || fail "title shows no show time: '$(window_title)'"
# The window class's icon, as Wine gives it to the window manager: width, height, then one
# ARGB word per pixel, which must be the baked icon's pixels exactly.
icon_matches() {
    xprop -notype -id "$(show_window)" 32c _NET_WM_ICON | cut -d= -f2 | tr -d ' ' | tr ',' '\n' \
        > "$E2E_TMP/icon.txt"
    convert "$ICON_PNG" rgba:"$E2E_TMP/icon.rgba" &&
        python3 - "$E2E_TMP/icon.txt" "$E2E_TMP/icon.rgba" <<'PY'
import sys
words = [int(w) for w in open(sys.argv[1]).read().split()]
rgba = open(sys.argv[2], "rb").read()
if words[:2] != [32, 32]:
    sys.exit(f"the window's first icon is {words[:2]}, not 32 x 32")
for i, argb in enumerate(words[2:2 + 32 * 32]):
    r, g, b, a = rgba[4 * i:4 * i + 4]
    if argb != (a << 24 | r << 16 | g << 8 | b) and (a or argb >> 24):
        sys.exit(f"pixel {i} of the window's icon is {argb:#010x}, not the baked icon's")
PY
}
icon_matches || fail "the window does not carry the show's icon"
first=$(title_time)
# By 2.5 s the opening's picture has faded in from black.
wait_until 60 time_beyond "$((first > 2500 ? first : 2500))" \
    || fail "show time is not rising: '$(window_title)'"

import -window "$(show_window)" "$E2E_TMP/shot.png" 2> /dev/null || fail "no screenshot"
colours=$(convert "$E2E_TMP/shot.png" -format '%k' info:)
[ "$colours" -gt 16 ] || fail "the window shows only $colours colours"

# The variable editor: Space opens the dialog and holds the show time, Escape in it resumes.
open_editor 30 "under Wine"
paused=$(title_time)
sleep 1
[ "$(title_time)" = "$paused" ] || fail "the show time ran on while paused under Wine"
close_editor 30 "under Wine"
wait_until 30 time_beyond "$paused" || fail "the show did not resume under Wine: '$(window_title)'"

focus_show
escape_ends_show 20 "after Escape under Wine"
grep -q "cannot play $SHOW_TRACK" "$SHOW_STDERR" || fail "no word about the missing track"

# --from starts mid-show: 95 s, which playing from 0 would take 95 s to reach.
start_show -- "$SHOW_BIN" --from 95
wait_until 60 has_window || fail "no window appeared under Wine with --from 95"
wait_until 60 time_beyond 94999 || fail "--from 95 did not start at 95 s under Wine: '$(window_title)'"
focus_show
escape_ends_show 20 "after --from 95 under Wine"

# A driver without OpenGL 2.0: a message box, narrower than the show, says why, and the
# show ends with status 1.
message_box() {
    local w size
    for w in $(xdotool search --onlyvisible --name "^$SHOW_CAPTION" 2> /dev/null); do
        read -r size _ <<< "$(window_size "$w")"
        if [ "$size" -lt "$SHOW_WIDTH" ]; then echo "$w"; return; fi
    done
    return 1
}
has_message_box() { message_box > /dev/null; }
start_show MESA_GL_VERSION_OVERRIDE=1.5 -- "$SHOW_BIN"
wait_until 60 has_message_box || fail "no message box with an old OpenGL"
# A narrow window under the caption may be one Wine makes and drops while the box comes up:
# the key goes to whichever is there, until the show has ended.
answer_box() {
    local box
    box=$(message_box) && xdotool key --window "$box" Return 2> /dev/null
    has_exited
}
wait_until 20 answer_box || fail "the show did not end after its message box was answered"
expect_exit 20 1 "with an old OpenGL"
grep -q "lacks OpenGL 2.0" "$SHOW_STDERR" || fail "no clear message with an old OpenGL"
echo "wine test passed"
