#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test. Exits non-zero on any failure.
# QUICK=1 skips the tests labelled slow (the 207-second full run); CI runs them all.
set -euo pipefail
# Wine and the library cache live under the home directory, which a bare CI shell may lack.
export HOME=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" release
# The Windows build is cross-compiled on every run and smoke-tested under Wine.
exe=$("$root/scripts/build-windows.sh" | tail -n1)
cmake -S "$root" -B "$root/build/release" -DTOLLENVARINE_WINDOWS_EXE="$exe" > /dev/null
cd "$root/build/release"
args=(--output-on-failure -j 2)
[ "${QUICK:-0}" = 1 ] && args+=(-LE slow)
# Render tests draw into a window, so the whole run gets a virtual display; the end-to-end
# tests start displays of their own.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ctest "${args[@]}"
