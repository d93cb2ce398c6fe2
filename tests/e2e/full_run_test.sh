#!/usr/bin/env bash
# One whole show, its sound played into a private PulseAudio null sink (paced in real time
# as a sound card is) and recorded: the picture runs to the end with no black stretch, the
# music starts after a silence, keeps in step with the show clock within 40 ms from its
# first second to the fade, but for a stall being mended (its track tells its own
# position, second by second) and fades
# out over the outro's two seconds, the process's memory and open files stay flat while
# each scene plays, and the show ends by itself shortly after 207 s with status 0. It runs
# the show's test build, which says at exit how often the music had to be moved.
source "$(dirname "$0")/lib.sh"
# Mesa's software renderer takes every core it finds, and so does ImageMagick reading the
# window; the show's sound thread then starves far beyond what any graphics card leaves a
# PC, and the music is late by a stall before it is moved back: one core for each.
export LP_NUM_THREADS=1 MAGICK_THREAD_LIMIT=1
start_display
start_pulse

install_position_track 215

raw="$E2E_TMP/out.raw"
record_start "$raw"
# The sink's clock and the show's, read together from the recording's start on: a time
# server may slew one against the other by tens of milliseconds over the show.
clocks="$E2E_TMP/clocks"
"$CLOCK_PAIR" > "$clocks"
start_show SDL_AUDIODRIVER=pulseaudio
wait_until 20 has_window || fail "no window appeared"
started=$(date +%s)

# Every ten seconds of show time from 10 s to 200 s the window must show a picture: every
# scene draws something at those moments (the outro's fade in from black, near 184 s, and
# its fade out after 202 s fall between them).
# At the same moments the process's resident memory (kB) and open descriptors are noted.
brightness() { import -window "$(show_window)" png:- 2> /dev/null | convert - -format '%[fx:mean]' info:; }
declare -A rss fds
for second in $(seq 10 10 200); do
    wait_until 60 time_beyond $(( second * 1000 )) || fail "show time did not reach $second s: '$(title)'"
    rss[$second]=$(awk '/^VmRSS:/ {print $2}' "/proc/$SHOW_PID/status")
    fds[$second]=$(ls "/proc/$SHOW_PID/fd" | wc -l)
    mean=$(brightness) || fail "cannot read the window at $second s"
    "$CLOCK_PAIR" >> "$clocks"
    echo "at $(title_time) ms: mean brightness $mean, memory ${rss[$second]} kB, ${fds[$second]} open files"
    awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "the picture is black at $(title_time) ms"
done
# No descriptor is left open on the way. The sound server's client opens one for a moment
# now and then, so one or two more at a time are no leak; more than that are, and so is a
# count that never comes back down over the last half minute.
fewest=${fds[170]}
for second in $(seq 20 10 200); do
    [ "${fds[$second]}" -le $(( fds[10] + 2 )) ] || fail "${fds[$second]} open files at $second s, ${fds[10]} at 10 s"
    [ "$second" -ge 170 ] && [ "${fds[$second]}" -lt "$fewest" ] && fewest=${fds[$second]}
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
        [ "${rss[$second]}" -lt "$low" ] && low=${rss[$second]}
        [ "${rss[$second]}" -gt "$high" ] && high=${rss[$second]}
    done
    echo "memory from $from s to $to s: $low to $high kB"
    [ $(( high - low )) -le 2048 ] || fail "memory grew by $(( high - low )) kB between $from s and $to s"
done
wait_until 240 time_beyond 206000 || fail "show time did not reach 206 s: '$(title)'"
wait_exit 10
elapsed=$(( $(date +%s) - started ))
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS at the end of the show"
[ "$elapsed" -ge 205 ] || fail "the show ended after only $elapsed s"

"$CLOCK_PAIR" >> "$clocks"
record_stop

# The track's marks: each second's place in the recording, against the first one's, set
# against the show clock. The recording runs on the sink's clock (CLOCK_MONOTONIC) and the
# show on CLOCK_MONOTONIC_RAW; when a time server slews the first, music that follows the
# show clock exactly is heard earlier or later in the recording by what the two clocks have
# parted since the first mark, which is taken back here (interpolated between readings).
# The music starts placed against the device's queue, a little into its first second, so
# its onset, a click of its own, may read as a mark of second 0: the marks count from
# second 1.
#   Every mark is within 40 ms of the show clock, but for one thing: this machine may stall
# the sound for a few tens of milliseconds on its own, a dropout like the one the music
# sync test makes, and the music is moved back only once a quarter second of buffers shows
# the loss. A mark that falls in that quarter second may be further out (up to 200 ms),
# if the next mark is back within 40 ms and the show reports a move for it.
"$POSITION_TRACK" read "$raw" > "$E2E_TMP/marks"
grep '^resync:' "$E2E_TMP/stderr" || fail "the test build did not report its moves"
moves=$(sed -n 's/^resync: \([0-9]*\) moves.*/\1/p' "$E2E_TMP/stderr")
awk -v moves="$moves" '
     FNR == NR { mono[++k] = $1; part[k] = $2 - $1; next }
     # parted(T): how far the show clock has gone past the sink clock at sink time T.
     function parted(t,   i) {
         if (t <= mono[1]) return part[1]
         for (i = 2; i <= k; i++)
             if (t <= mono[i]) return part[i-1] + (part[i] - part[i-1]) * (t - mono[i-1]) / (mono[i] - mono[i-1])
         return part[k]
     }
     $2 >= 1 && $2 <= 193 {
         off = ($1 - $2 + parted(mono[1] + $1)) * 1000; if (n++ == 0) first = off; d = off - first
         size = d < 0 ? -d : d
         if (size > 40) {
             stalls = stalls sprintf(" second %d %.1f ms;", $2, d)
             if (out || size > 200) bad = 1
             out = 1; ++excursions
         } else {
             out = 0
             if (size > worst) worst = size
         }
         last = d; seen++ }
     END { printf "the clocks parted by %.1f ms over the run\n", (part[k] - part[1]) * 1000
           printf "music against the show clock: %d marks to 197 s of show time, the largest offset %.1f ms outside a stall being mended, the last %.1f ms\n", seen, worst, last
           if (excursions) printf "marks in a stall being mended:%s\n", stalls
           exit !(seen >= 180 && !bad && !out && excursions <= moves) }' "$clocks" "$E2E_TMP/marks" \
    || fail "the music left the show clock by more than 40 ms for longer than a stall's mending, or marks are missing"

# rms START LENGTH: the left channel's RMS over a stretch of the recording, in seconds.
rms() {
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" -n remix 1 trim "$1" "$2" stat 2>&1 \
        | awk -F: '$1 ~ /RMS +amplitude/ {gsub(/ /, "", $2); print $2}'
}
# Silence until the music's first mark; the track's level until the fade begins (track
# second 194, show time 198 s); and silence in the recording's last second, after the fade
# has ended three seconds before the show did.
start=$(awk 'NR == 1 { print $1 }' "$E2E_TMP/marks")
late=$(awk '$2 == 190 { print $1 }' "$E2E_TMP/marks")
length=$(( $(stat -c %s "$raw") / 4 ))
tail_start=$(awk -v n="$length" 'BEGIN { printf "%.3f", n / 44100 - 1.2 }')
before=$(rms 0 "$(awk -v s="$start" 'BEGIN { print s - 0.05 }')") music=$(rms "$late" 3) after=$(rms "$tail_start" 1)
echo "RMS: before the music $before, before the fade $music, in the last second $after"
awk -v b="$before" -v m="$music" -v a="$after" 'BEGIN { exit !(b < 0.001 && m > 0.15 && a < 0.001) }' \
    || fail "the music does not start, play and fade where it should"
echo "full run passed: ended by itself after $elapsed s"
