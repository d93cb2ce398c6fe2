#!/usr/bin/env bash
# Runs the built show, passing on its arguments, from the folder whose Data/ holds the
# track: the repository root when the real track is there, else the build's stand-in
# folder with the synthesised score. Without a display it runs on a virtual one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
show="$root/build/release/tollenvarine"
track=Data/Brennwald_Spot.mp3
if [ -f "$root/$track" ]; then
    cd "$root"
else
    echo "run.sh: no $track in $root, so the show plays the stand-in score; put the real track there to hear it instead"
    cd "$root/build/release/stand-in"
fi
if [ -n "${DISPLAY:-}" ] && xdpyinfo > /dev/null 2>&1; then
    exec "$show" "$@"
fi
echo "run.sh: no display available; running the show on a virtual X display (Xvfb)"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$show" "$@"
