#!/usr/bin/env bash
# One door to the fixed-function layer: in the OpenGL ES build a call of a fixed-function
# entry point past the facade does not compile, whether the layer keeps its state
# (glEnable, glBindTexture: poisoned) or ES lacks it (glMatrixMode, glBegin, glLightfv).
# raw-call-0 makes the same calls through the facade and must compile, so that the others
# fail for their call and not for the file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
gles=${GLES_BUILD:?GLES_BUILD must name the OpenGL ES build}

build() { cmake --build "$gles" --target "raw-call-$1" > "$E2E_TMP/raw-call-$1.txt" 2>&1; }
build 0 || fail "the calls through the facade did not compile: $(tail -n 20 "$E2E_TMP/raw-call-0.txt")"
for call in 1 2 3 4 5; do
    if build "$call"; then fail "raw-call-$call compiled: a raw call slips past the facade"; fi
    why=$(grep -m1 -E "error: .*(poisoned|not declared|was not declared)" "$E2E_TMP/raw-call-$call.txt") \
        || fail "raw-call-$call failed, but not for its call: $(tail -n 20 "$E2E_TMP/raw-call-$call.txt")"
    echo "raw-call-$call: ${why#*error: }"
done
echo "gles facade test passed"
