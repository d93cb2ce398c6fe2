#!/usr/bin/env bash
# The fixed-function layer on its own against the desktop pipeline: layer-probe's table of
# small scenes (lights with a spot and fog through a turned texture matrix, reflection
# mapping on a cube map with colour tracking, the tunnel's program fed through its ff_
# names, two attachments drawn one at a time, a batch of quads and enable bits pushed and
# popped), drawn by both builds and judged as the show's moments are.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
desktop=${LAYER_PROBE:?} gles=${GLES_LAYER_PROBE:?}
start_display
cd "$E2E_TMP"
mkdir desktop gles
"$desktop" desktop > cases.txt || fail "the desktop probe failed"
"$gles" gles > gles.txt 2> gles.err || fail "the OpenGL ES probe failed: $(cat gles.err)"
diff cases.txt gles.txt > /dev/null || fail "the probes drew other cases: $(diff cases.txt gles.txt)"
while read -r name; do
    verdict=$("$E2E_JUDGE" pictures "desktop/$name.png" "gles/$name.png" --psnr 40 --share 99) \
        || fail "the layer's $name differs beyond the bound: $verdict"
    echo "$name: $verdict"
done < cases.txt
echo "gles layer test passed"
