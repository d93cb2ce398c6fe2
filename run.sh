#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the show from the repository root, where it
# finds Data/Brennwald_Spot.mp3. Without a display it runs on a virtual one and says so.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" release
cd "$root"
if [ -n "${DISPLAY:-}" ] && xdpyinfo > /dev/null 2>&1; then
    exec ./build/release/tollenvarine
fi
echo "run.sh: no display available; running the show on a virtual X display (Xvfb)"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ./build/release/tollenvarine
