#!/usr/bin/env bash
# The page's gentler glow in Chromium, checked by tests/web/gentle.js: its start screen's box,
# and ?gentle, which ticks it, hand the program --gentle and the show plays; without them it
# is started as ever.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
web=${WEB_BUILD:?} tests=${WEB_TESTS:?}
start_display

node "$tests/gentle.js" "$web" || fail "the page's gentler glow did not reach the program"
echo "web gentle test passed"
