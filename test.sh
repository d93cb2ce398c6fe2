#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test. Exits non-zero on any failure.
#   1. the release build: unit, render, end-to-end and slow tests, the Windows build under
#      Wine, the OpenGL ES build's pictures against the desktop pipeline's, and the web
#      build in Chromium;
#   2. the sanitizer build (ASan + UBSan): the unit, render and show tests and a live run;
#   3. the fuzz build (clang, libFuzzer): the track loader for a minute.
# QUICK=1 runs the first stage only, without its slow tests; CI runs everything.
set -euo pipefail
# Wine and the library cache live under the home directory, which a bare CI shell may lack.
export HOME=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
root=$(cd "$(dirname "$0")" && pwd)
quick=${QUICK:-0}
"$root/scripts/setup.sh" release
# The Windows build is cross-compiled on every run and smoke-tested under Wine.
exe=$("$root/scripts/build-windows.sh" | tail -n1)
# So is the OpenGL ES build, whose pictures the release build's tests compare with its own.
"$root/scripts/setup.sh" gles
# And the web build, driven in Debian's chromium by playwright-core from npm (pinned in
# tests/web/package-lock.json; it downloads no browser).
"$root/scripts/build-web.sh" > /dev/null
(cd "$root/tests/web" && npm ci --no-audit --no-fund --silent)
cmake -S "$root" -B "$root/build/release" -DTOLLENVARINE_WINDOWS_EXE="$exe" \
    -DTOLLENVARINE_GLES_BUILD="$root/build/gles" -DTOLLENVARINE_WEB_BUILD="$root/build/web" \
    > /dev/null
# Render tests draw into a window, so each run gets a virtual display; the end-to-end
# tests start displays of their own.
display=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
args=(--output-on-failure -j 2)
[ "$quick" = 1 ] && args+=(-LE slow)
(cd "$root/build/release" && "${display[@]}" ctest "${args[@]}")
[ "$quick" = 1 ] && exit 0

"$root/scripts/setup.sh" sanitize
(cd "$root/build/sanitize" && "${display[@]}" ctest --output-on-failure -j 2 -L 'unit|render|sanitize')

"$root/scripts/setup.sh" fuzz
(cd "$root/build/fuzz" && ctest --output-on-failure)
