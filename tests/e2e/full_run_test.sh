#!/usr/bin/env bash
# One whole show, its sound played into a private PulseAudio null sink (paced in real time
# as a sound card is) and recorded: the picture runs to the end with no black stretch, the
# music starts after a silence, keeps in step with the show clock within 40 ms from its
# first second to the fade, but for a stall being mended (its track tells its own position,
# second by second), and fades out over the outro's two seconds; the process's memory and
# open files stay flat while each scene plays, and the show ends by itself shortly after
# 207 s with status 0. It runs the show's test build, which says at exit how often the
# music had to be moved.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/sound.sh"
source "$(dirname "$0")/tracks.sh"
source "$(dirname "$0")/judges.sh"
# Mesa's software renderer takes every core it finds, and so does ImageMagick reading the
# window; the show's sound thread then starves far beyond what any graphics card leaves a
# PC, and the music is late by a stall before it is moved back: one core for each.
export LP_NUM_THREADS=1 MAGICK_THREAD_LIMIT=1
start_display
start_pulse
make_position_track 215 "$E2E_TMP/run"

raw=$E2E_TMP/out.raw
record_start "$raw"
# The sink's clock and the show's, read together from the recording's start on: a time
# server may slew one against the other by tens of milliseconds over the show.
clocks=$E2E_TMP/clocks
"$CLOCK_PAIR" > "$clocks"
start_show -- "$SHOW_BIN"
wait_until 20 has_window || fail "no window appeared"
started=$(date +%s)

# Every ten seconds of show time from 10 s to 200 s the window must show a picture: every
# scene draws something at those moments (the outro's fade in from black, near 184 s, and
# its fade out after 202 s fall between them).
# At the same moments the process's resident memory (kB) and open descriptors are noted.
brightness() { import -window "$(show_window)" png:- 2> /dev/null | convert - -format '%[fx:mean]' info:; }
declare -A rss fds
for second in $(seq 10 10 200); do
    wait_until 60 time_beyond $(( second * 1000 )) || fail "show time did not reach $second s: '$(window_title)'"
    rss[$second]=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$SHOW_PID/status")
    fds[$second]=$(find "/proc/$SHOW_PID/fd" -mindepth 1 -maxdepth 1 | wc -l)
    mean=$(brightness) || fail "cannot read the window at $second s"
    "$CLOCK_PAIR" >> "$clocks"
    echo "at $(title_time) ms: mean brightness $mean, memory ${rss[$second]} kB, ${fds[$second]} open files"
    holds "$mean > 0.01" || fail "the picture is black at $(title_time) ms"
done
# No descriptor is left open on the way. The sound server's client opens one for a moment
# now and then, so one or two more at a time are no leak; more than that are, and so is a
# count that never comes back down over the last half minute.
fewest=${fds[170]}
for second in $(seq 20 10 200); do
    [ "${fds[$second]}" -le $(( fds[10] + 2 )) ] || fail "${fds[$second]} open files at $second s, ${fds[10]} at 10 s"
    if [ "$second" -ge 170 ] && [ "${fds[$second]}" -lt "$fewest" ]; then fewest=${fds[$second]}; fi
done
[ "$fewest" -le "${fds[10]}" ] || fail "$fewest open files at least from 170 s on, ${fds[10]} at 10 s"
# Memory is allocated when a scene first draws (the GL driver compiles its programs and
# lays out its textures then, and the main sequence loads a larger cube map), so it is held
# to 2 MB within each scene once it has played for ten seconds: the main sequence, the
# galaxy and the outro.
for stretch in "60 140" "160 180" "190 200"; do
    read -r from to <<< "$stretch"
    low=${rss[$from]} high=${rss[$from]}
    for second in $(seq "$from" 10 "$to"); do
        if [ "${rss[$second]}" -lt "$low" ]; then low=${rss[$second]}; fi
        if [ "${rss[$second]}" -gt "$high" ]; then high=${rss[$second]}; fi
    done
    echo "memory from $from s to $to s: $low to $high kB"
    [ $(( high - low )) -le 2048 ] || fail "memory grew by $(( high - low )) kB between $from s and $to s"
done
wait_until 240 time_beyond 206000 || fail "show time did not reach 206 s: '$(window_title)'"
expect_exit 10 0 "at the end of the show"
elapsed=$(( $(date +%s) - started ))
[ "$elapsed" -ge 205 ] || fail "the show ended after only $elapsed s"

"$CLOCK_PAIR" >> "$clocks"
record_stop

# The track's marks against the show clock, from track second 1 (the music's onset, a click
# of its own, may read as a mark of second 0) to 193, where the fade begins. The recording
# runs on the sink's clock; what a time server parts it from the show's is taken back.
# 40 ms: below the 45 ms by which viewers notice sound ahead of its picture.
# 200 ms: a stall of the sound on this machine is mended once a quarter second of buffers
# shows it, and a lone mark in it may be that far out if the show reports a move for it.
moves=$(show_moves) || fail "the test build did not report its moves"
echo "the test build moved the music $moves times"
judge_marks run "$raw" --zero first --clocks "$clocks" --from 1 --to 193 --at-least 180 \
    --bound 40 --stall 200 --moves "$moves" \
    || fail "the music left the show clock by more than 40 ms for longer than a stall's mending, or marks are missing"

# Silence until the track's start (where its first mark places second 0: the music begins
# there, or a frame's overshoot into the track later); the track's level until the fade
# begins (track second 194, show time 198 s); and silence in the recording's last second,
# after the fade has ended three seconds before the show did.
read -r first second < "$E2E_TMP/run.marks"
late=$(sed -n 's/^\([0-9.]*\) 190$/\1/p' "$E2E_TMP/run.marks")
before=$(sound_stat rms "$raw" 0 "$(decimal "$first - $second - 0.05")")
music=$(sound_stat rms "$raw" "$late" 3)
after=$(sound_stat rms "$raw" "$(decimal "$(raw_seconds "$raw") - 1.2" 3)" 1)
echo "RMS: before the music $before, before the fade $music, in the last second $after"
holds "$before < 0.001 && $music > 0.15 && $after < 0.001" || fail "the music does not start, play and fade where it should"
echo "full run passed: ended by itself after $elapsed s"
