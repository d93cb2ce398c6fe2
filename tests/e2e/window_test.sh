#!/usr/bin/env bash
# The window appears with the caption as its title and a rising show time, its client area
# the show's size; a letter does nothing; Escape ends the show with status 0 within two
# seconds.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
start_display
start_show -- "$SHOW_BIN"
wait_until 20 has_window || fail "no window appeared"
wait_until 10 time_beyond 0 || fail "title shows no show time: '$(window_title)'"
first=$(title_time)
wait_until 10 time_beyond "$((first + 300))" || fail "show time is not rising: '$(window_title)'"

size=$(window_size "$(show_window)")
[ "$size" = "$SHOW_WIDTH $SHOW_HEIGHT" ] || fail "client area is $size, not $SHOW_WIDTH $SHOW_HEIGHT"

focus_show
press a
sleep 1
is_running || fail "a letter key ended the show"
before=$(title_time)
wait_until 5 time_beyond "$before" || fail "show stopped running after a letter key"

escape_ends_show 2 "after Escape"
echo "window test passed"
