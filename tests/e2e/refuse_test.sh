#!/usr/bin/env bash
# Without a display, or with a driver that cannot give the GL context the show needs, the
# show refuses to start: one line that says why (nothing about the missing track of a show
# that never starts), exit status 1, no window.
source "$(dirname "$0")/lib.sh"

start_show -u DISPLAY
wait_exit 10
[ "$EXIT_STATUS" = 1 ] || fail "exit status $EXIT_STATUS without a display"
grep -q "no window or OpenGL context" "$E2E_TMP/stderr" || fail "no clear message without a display"
[ "$(wc -l < "$E2E_TMP/stderr")" = 1 ] || fail "more than one line without a display: $(cat "$E2E_TMP/stderr")"

E2E_NO_WM=1 start_display
# Mesa then refuses any context, which is what a driver without GL 2.0 amounts to here.
start_show MESA_GL_VERSION_OVERRIDE=1.5
wait_exit 10
[ "$EXIT_STATUS" = 1 ] || fail "exit status $EXIT_STATUS with an old GL"
grep -Eq "OpenGL (context|driver)" "$E2E_TMP/stderr" || fail "no clear message with an old GL"
[ "$(wc -l < "$E2E_TMP/stderr")" = 1 ] || fail "more than one line with an old GL: $(cat "$E2E_TMP/stderr")"
echo "refuse test passed"
