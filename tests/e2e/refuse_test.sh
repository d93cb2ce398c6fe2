#!/usr/bin/env bash
# Without a display, or with a driver that cannot give the GL context the show needs, the
# show refuses to start: one line that says why (nothing about the missing track of a show
# that never starts), exit status 1, no window.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"

start_show -u DISPLAY -- "$SHOW_BIN"
expect_exit 10 1 "without a display"
grep -q "no window or OpenGL context" "$SHOW_STDERR" || fail "no clear message without a display"
[ "$(wc -l < "$SHOW_STDERR")" = 1 ] || fail "more than one line without a display: $(cat "$SHOW_STDERR")"

start_display_without_wm
# Mesa then refuses any context, which is what a driver without GL 2.0 amounts to here.
start_show MESA_GL_VERSION_OVERRIDE=1.5 -- "$SHOW_BIN"
expect_exit 10 1 "with an old GL"
grep -Eq "OpenGL (context|driver)" "$SHOW_STDERR" || fail "no clear message with an old GL"
[ "$(wc -l < "$SHOW_STDERR")" = 1 ] || fail "more than one line with an old GL: $(cat "$SHOW_STDERR")"
echo "refuse test passed"
