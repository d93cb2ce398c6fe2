#!/usr/bin/env bash
# One whole show: it ends by itself shortly after 207 s with status 0.
source "$(dirname "$0")/lib.sh"
start_display
start_show
wait_until 20 has_window || fail "no window appeared"
started=$(date +%s)
wait_until 230 time_beyond 206000 || fail "show time did not reach 206 s: '$(title)'"
wait_exit 10
elapsed=$(( $(date +%s) - started ))
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS at the end of the show"
[ "$elapsed" -ge 205 ] || fail "the show ended after only $elapsed s"
echo "full run passed: ended by itself after $elapsed s"
