#!/usr/bin/env bash
# The page's drawing buffer in Chromium, checked by tests/web/sizes.js: twice the canvas's box
# at a device scale of 2, and the size ?size= asks for.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
web=${WEB_BUILD:?} tests=${WEB_TESTS:?}
start_display

node "$tests/sizes.js" "$web" || fail "the page did not draw at the size it should"
echo "web sizes test passed"
