#!/usr/bin/env bash
# The web build's libmpg123 (scripts/build-web-deps.sh; built on the first run, then cached):
# CMake under emcmake finds it through its pkg-config file, and in node it decodes MP3s as
# the system's library does: the same format, length, frames and seek, and every sample
# within a rounding step. From the environment (tests/e2e/CMakeLists.txt): MP3_DIGEST, the
# native build of tests/support/mp3_digest.c.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
digest=${MP3_DIGEST:?MP3_DIGEST must name the native mp3-digest}
tmp=$(mktemp -d /tmp/tollenvarine-web-deps.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$("$root/scripts/build-web-deps.sh" | tail -n 1)
# As in the build: Debian's acorn for emcc's JavaScript steps, and a cache it may not touch.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} EM_FROZEN_CACHE=1
if ! { PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -S "$root/tests/e2e/web_deps" \
           -B "$tmp/build" && cmake --build "$tmp/build"; } > "$tmp/build.log" 2>&1; then
    cat "$tmp/build.log" >&2
    fail "mp3-digest does not build against $prefix"
fi

# make_mp3 NAME FORMAT SYNTH LAME-OPTION...: NAME.mp3 in the scratch folder, sox's FORMAT
# ("-r RATE -c CHANNELS") and synth at half scale, encoded by lame.
make_mp3() {
    local name=$1 format=$2 synth=$3
    shift 3
    # shellcheck disable=SC2086  # the format and synth are sox's words
    sox -n $format "$tmp/$name.wav" synth $synth vol 0.5
    lame --quiet "$@" "$tmp/$name.wav" "$tmp/$name.mp3"
}
# Stereo with a tone a channel and the LAME tag, which trims the encoder's padding; mono at
# another rate without it, played as stereo.
make_mp3 stereo44100 "-r 44100 -c 2" "2 sine 440 sine 660"
make_mp3 mono22050 "-r 22050 -c 1" "1 sine 440" -t -m m

for name in stereo44100 mono22050; do
    "$digest" "$tmp/$name.mp3" --write "$tmp/$name.raw" > "$tmp/$name.native" ||
        fail "the system's libmpg123 does not decode $name.mp3"
    # Node's fetch cannot read the .wasm beside the script; its file system can.
    node --no-experimental-fetch "$tmp/build/mp3-digest.js" "$tmp/$name.mp3" \
        --against "$tmp/$name.raw" > "$tmp/$name.web" ||
        fail "the web build's decoding of $name.mp3 is off"
    diff "$tmp/$name.native" "$tmp/$name.web" || fail "$name.mp3 decodes otherwise on the web"
    echo "$name.mp3: $(paste -sd ' ' "$tmp/$name.web")"
done
echo "web deps test passed"
