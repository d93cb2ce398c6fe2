#!/usr/bin/env bash
# The window appears with the caption as its title and a rising show time; a letter does
# nothing; Escape ends the show with status 0 within two seconds.
source "$(dirname "$0")/lib.sh"
start_display
start_show
wait_until 20 has_window || fail "no window appeared"
wait_until 10 time_beyond 0 || fail "title shows no show time: '$(title)'"
first=$(title_time)
wait_until 10 time_beyond "$((first + 300))" || fail "show time is not rising: '$(title)'"

read -r _ _ width height < <(xwininfo -id "$(show_window)" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print "x x", w, h}')
[ "$width" = 1024 ] && [ "$height" = 768 ] || fail "client area is ${width}x${height}, not 1024x768"

focus_show
press a
sleep 1
is_running || fail "a letter key ended the show"
before=$(title_time)
wait_until 5 time_beyond "$before" || fail "show stopped running after a letter key"

escape_ends_show 2 "after Escape"
echo "window test passed"
