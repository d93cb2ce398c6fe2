#!/usr/bin/env bash
# What the page says in Chromium when the show cannot be had as it should, checked by
# tests/web/messages.js: a track of junk gives one line that it cannot be played while the
# show runs on in silence; ?from=junk gives the program's refusal line and no show; a
# browser without WebGL 2 gets the page's own message and nothing to start.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
web=${WEB_BUILD:?} tests=${WEB_TESTS:?}
start_display

node "$tests/messages.js" "$web" "$E2E_TMP" || fail "the page did not say what keeps the show from playing"
echo "web messages test passed"
