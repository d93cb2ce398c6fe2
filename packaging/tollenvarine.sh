#!/bin/sh
# Starts the show where it finds its track: from the current directory when its Data/ holds
# the track, else from the package's own folder, whose Data/ holds the stand-in score.
set -eu
prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
if [ ! -f Data/Brennwald_Spot.mp3 ]; then
    cd "$prefix/share/tollenvarine" || exit 1
fi
exec "$prefix/lib/games/tollenvarine/tollenvarine" "$@"
