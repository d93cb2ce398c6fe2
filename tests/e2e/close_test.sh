#!/usr/bin/env bash
# Closing the window through the window manager's protocol ends the show with status 0.
# SDL_VIDEODRIVER asks for Wayland here: the show must keep to X11, which its GL entry
# points need, and start all the same.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
start_display
start_show SDL_VIDEODRIVER=wayland -- "$SHOW_BIN"
wait_until 20 has_window || fail "no window appeared"
wait_until 10 time_beyond 200 || fail "show did not start"
wmctrl -i -c "$(show_window)"
expect_exit 2 0 "after closing the window"
echo "close test passed"
