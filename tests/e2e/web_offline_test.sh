#!/usr/bin/env bash
# The page with no network, in Chromium, checked by tests/web/offline.js: played once, then
# reloaded with its server gone, it plays from its service worker's cache; a new release
# replaces that cache on the next visit.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
web=${WEB_BUILD:?} tests=${WEB_TESTS:?}
start_display

node "$tests/offline.js" "$web" "$E2E_TMP" || fail "the page did not play with no network"
echo "web offline test passed"
