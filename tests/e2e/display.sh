# shellcheck shell=bash
# A private X display with a window manager, the show's window found by its caption, the
# show time in its title (and a watch of it), keys sent to it, and the variable editor
# opened, typed into and closed. Sourced after lib.sh.

# start_display [WIDTHxHEIGHT]: a private X display, 1280x1024 unless given, with openbox as
# its window manager; start_display_without_wm [WIDTHxHEIGHT]: the display alone. A second
# call moves later programs to a new display; the earlier one stays until the end.
# shellcheck disable=SC2120  # the size is optional
start_display() { e2e_display openbox "${1:-1280x1024}"; }
# shellcheck disable=SC2120  # the size is optional
start_display_without_wm() { e2e_display none "${1:-1280x1024}"; }
e2e_display() {
    local attempt number xvfb wm
    # Xvfb -displayfd takes the lowest free number, one another test's server may just have
    # given up and whose socket its shutdown then removes; a number drawn from a wide range
    # seldom is, and a display or window manager that does not come up is replaced whole.
    # (xvfb-run counts down from 99, below this range.)
    for attempt in 1 2 3; do
        number=$(( 100 + RANDOM % 900 ))
        [ -e "/tmp/.X$number-lock" ] && continue
        Xvfb ":$number" -screen 0 "${2}x24" -nolisten tcp >> "$E2E_TMP/xvfb.log" 2>&1 &
        xvfb=$!
        E2E_PIDS+=("$xvfb")
        export DISPLAY=":$number"
        if wait_until 10 display_ready "$xvfb"; then
            [ "$1" = none ] && return 0
            openbox --sm-disable >> "$E2E_TMP/wm.log" 2>&1 &
            wm=$!
            E2E_PIDS+=("$wm")
            # A busy machine may take longer than ten seconds to bring openbox up.
            wait_until 15 wm_ready && return 0
            kill "$wm" 2> /dev/null || true
        fi
        kill "$xvfb" 2> /dev/null || true
    done
    fail "no display with a window manager came up after $attempt tries: $(tail -n 5 "$E2E_TMP/xvfb.log" "$E2E_TMP/wm.log" 2> /dev/null)"
}
# display_ready PID: the server PID is running and answers on $DISPLAY.
display_ready() { kill -0 "$1" 2> /dev/null && xdpyinfo > /dev/null 2>&1; }
wm_ready() { wmctrl -m > /dev/null 2>&1; }

# The show's window, found by its caption: each test has a display of its own, and under
# Wine the window may belong to a process other than the one started.
show_window() {
    local ids
    ids=$(xdotool search --onlyvisible --name "^$SHOW_CAPTION" 2> /dev/null) || return 1
    echo "${ids%%$'\n'*}"
}
has_window() { show_window > /dev/null; }
window_title() { xdotool getwindowname "$(show_window)" 2> /dev/null; }
# window_size WINDOW: "WIDTH HEIGHT" of its client area.
window_size() { xwininfo -id "$1" | sed -nE 's/^ *(Width|Height): *//p' | paste -sd' '; }

# time_in_title TITLE: the show time (ms) that a title of the show's reports after the
# caption; false for another title. title_time: the one the show's window has now.
time_in_title() { [[ $1 =~ ^"$SHOW_CAPTION  "([0-9]+)"  " ]] && echo "${BASH_REMATCH[1]}"; }
title_time() {
    local title
    title=$(window_title) && time_in_title "$title"
}
time_beyond() { local t; t=$(title_time) && [ "$t" -gt "$1" ]; }

press() { xdotool key --window "$(show_window)" "$1"; }
# focus_show: the show's window takes the keyboard (xdotool may complain of a property the
# window manager lacks; whether the window is active is what matters, and keys tell).
focus_show() { xdotool windowactivate --sync "$(show_window)" > /dev/null 2>&1 || true; }
# escape_ends_show SECONDS [CONTEXT]: Escape to the show ends it with status 0 in time.
escape_ends_show() {
    press Escape
    expect_exit "$1" 0 "${2:-}"
}

# The variable editor's window, by its title.
editor_window() {
    local ids
    ids=$(xdotool search --onlyvisible --name '^Edit Demo Variables$' 2> /dev/null) || return 1
    echo "${ids%%$'\n'*}"
}
has_editor() { editor_window > /dev/null; }
no_editor() { ! has_editor; }
focus_editor() { xdotool windowactivate --sync "$(editor_window)" > /dev/null 2>&1 || true; }
# open_editor SECONDS [CONTEXT]: Space in the show's window opens the editor in time.
open_editor() {
    focus_show
    xdotool key space
    wait_until "$1" has_editor || fail "Space did not open the editor${2:+ $2}"
}
# commit_in_editor ROW VALUE: types VALUE into the editor's box in ROW (0 is the first,
# which has the keyboard; a Tab moves on and selects the next box's text) and commits it
# with a Tab.
commit_in_editor() {
    local tab
    focus_editor
    for ((tab = 0; tab < $1; tab++)); do xdotool key Tab; done
    xdotool type "$2"
    xdotool key Tab
}
# close_editor SECONDS [CONTEXT]: Escape in the editor closes it in time.
close_editor() {
    focus_editor
    xdotool key Escape
    wait_until "$1" no_editor || fail "Escape in the editor did not close it${2:+ $2}"
}

# watch_title_times: until killed, a line "wall-µs show-ms" whenever the title's show time
# changes, the wall clock taken right after reading it. SDL hands a title to the X server at
# once; Wine only when the window's thread next looks at its messages, a frame or two late,
# so under Wine the title is read as Windows holds it, by a helper of our own.
watch_title_times() {
    if [ "$BUILD" = windows ]; then exec wine "$TITLE_WATCH" 300; fi
    local window="" title time last=""
    while :; do
        [ -n "$window" ] || window=$(show_window) || window=""
        title=""
        [ -z "$window" ] || title=$(xdotool getwindowname "$window" 2> /dev/null) || title=""
        if time=$(time_in_title "$title") && [ "$time" != "$last" ]; then
            last=$time
            echo "${EPOCHREALTIME/./} $last"
        fi
    done
}
