# shellcheck shell=bash
# The moments at which other builds' pictures are set against the desktop pipeline's, one a
# line: the host time, whether the browser test draws it too (web) or not (-), and what it
# shows. Host times at 60 frames a second: the main sequence starts at 49533 (its tunnel runs
# restart every 11100 ms, the gem comes at 105033 and the white phase at 129533), the galaxy
# at 146533, the outro draws from 184050 and fades over 202050-204050.
# Left out: the galaxy's flash from 0.4 s to 1.9 s of its time, where the glow multiplies the
# scene by up to 64, so that the pipelines' one-step rounding differences in its dim sky come
# out as tens of steps (shown in the README's OpenGL ES section).
# shellcheck disable=SC2034  # read by the scripts that source this one
moment_table="
1000 web the opening's fade-in
6000 web the title with its growing bar
14000 - the terrain rising
20000 web the terrain
31000 - the mirrored mesh appearing
40000 web the mirrored mesh
49600 - the main sequence's white flash
55000 web the tunnel, first run
63000 - the tunnel, second run
79000 web the third run, the first panel
90000 - the fourth run, the second panel
101000 web the fifth run, the third panel
108000 - the gem swinging in
115000 web the gem
126000 - the gem swinging away
130000 - the white phase's first caption
135000 web the white phase, a caption
144000 - the white phase, its last caption
146540 web the galaxy's flash at its height
148500 - the galaxy's flash settling
149000 - a ring shape near the camera
155000 web the spiked shape filling the left
165000 - the galaxy, settled
173000 web the rings in front
184100 - the outro's first frames
192000 web the outro
203000 web the outro's fade
204500 - the outro faded out
"

# moments all|web: the table's lines, all of them or the browser's.
moments() {
    if [ "$1" = web ]; then
        awk 'NF && $2 == "web"' <<< "$moment_table"
    else
        awk 'NF' <<< "$moment_table"
    fi
}

# moment_times all|web: the table's times, comma-separated, as the frame renderers take them.
moment_times() { moments "$@" | cut -d' ' -f1 | paste -sd,; }
