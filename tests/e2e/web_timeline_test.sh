#!/usr/bin/env bash
# The page's timeline in Chromium, checked by tests/web/timeline.js: shown on a mouse move and
# gone 2 s after it, a click at 3/4 of the bar moving the show there with the address
# following, its pause button; and on a phone-sized touch screen a tap to start, the picture
# at 4:3 both ways up, a tap showing the bar.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
web=${WEB_BUILD:?} tests=${WEB_TESTS:?}
start_display

node "$tests/timeline.js" "$web" || fail "the page's timeline did not answer as it should"
echo "web timeline test passed"
