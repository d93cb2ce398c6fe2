#!/usr/bin/env bash
# --fullscreen on a 1920x1080 desktop: a window over the whole of it, the 1440x1080 picture at
# its centre with black pillars on both sides, the title line and Escape as in a window. The
# picture is the tunnel's, lit to every edge, so a picture drawn smaller or off the centre
# leaves dark where the test looks for light. For the build BUILD names.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/wine.sh"
start_display 1920x1080
use_build "$BUILD"
start_show -- "$SHOW_BIN" --fullscreen --from 60
wait_until 20 has_window || fail "no window appeared"
wait_until 20 time_beyond 60000 || fail "title shows no show time past 60 s: '$(window_title)'"
first=$(title_time)
wait_until 10 time_beyond "$((first + 300))" || fail "show time is not rising: '$(window_title)'"

size=$(window_size "$(show_window)")
[ "$size" = "1920 1080" ] || fail "the window is $size, not the desktop's 1920 1080"

# mean_of GEOMETRY: the mean level (0-255) of that part of the screen.
import -window root "$E2E_TMP/screen.png"
mean_of() { convert "$E2E_TMP/screen.png" -crop "$1" +repage -colorspace gray -format '%[fx:mean*255]' info:; }
for bar in 240x1080+0+0 240x1080+1680+0; do
    [ "$(mean_of "$bar")" = 0 ] || fail "the pillar $bar is not black: $(mean_of "$bar")"
done
# The picture's own edges, each four pixels deep, hold light.
for edge in 4x1080+240+0 4x1080+1676+0 1440x4+240+0 1440x4+240+1076; do
    level=$(mean_of "$edge")
    holds "$level > 4" || fail "the picture's edge $edge is dark ($level): not 1440x1080 at the centre"
done
echo "the 1440x1080 picture at the centre of the 1920x1080 desktop, the pillars black"

# The show ends once the frame it is drawing is done, and a frame of this picture takes twice
# the default's: two seconds as for a window, and three frames at the rate the title reports.
fps=$(window_title | awk '{ print $NF }')
holds "$fps > 0.1" || fps=0.1
ends_within=$(decimal "2 + 3 / $fps + 0.5" 0)
if [ "$BUILD" = windows ]; then ends_within=$((ends_within + 18)); fi  # Wine takes longer to end a program
focus_show
escape_ends_show "$ends_within" "after Escape (within $ends_within s at $fps frames a second)"
echo "fullscreen test passed"
