#!/usr/bin/env bash
# What the show plays, heard through a private PulseAudio null sink (paced in real time, as a
# sound card is) and placed on the show's clock. The track tells its own time: during second
# k a tone of 200 + 10k Hz, with a short mark at each second's start. Checked:
#   - from the start: silence until 4 s on the opening's own clock (the show time less the
#     set-up), then the track, each second's mark at 4 s + k, the tone at its own pitch;
#   - --from 95: the track from its 91st second, in step likewise;
#   - paused, RotY typed as 90 in the editor and committed with Tab: a 200 Hz beep;
#   - --from 200 without a key: the music fades out with the picture, frame by frame, and
#     the show ends by itself at 207 s with status 0.
# The recording is placed on the show's clock by watching, on the wall clock, the
# recording's length and the show time in the window's title: each gives a bound, and the
# tightest of many is the placing (see place below).
#   SHOW_BIN: the Linux build; WINDOWS_EXE, when set, runs the Windows build under Wine.
source "$(dirname "$0")/lib.sh"
start_display
start_pulse
install_position_track 205

what="the Linux build"
launch=()
delay=50  # ms from a frame's change to its sound: the device's queue and the server's
bound=60  # ms between a mark and its time on the show clock
if [ -n "${WINDOWS_EXE:-}" ]; then
    what="the Windows build under Wine"
    export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
    # As in the music sync test: Mesa's renderer on every core starves Wine's sound threads.
    export LP_NUM_THREADS=1
    use_wine_prefix "$(dirname "$WINDOWS_EXE")/wineprefix"
    SHOW_BIN=wine
    launch=("$WINDOWS_EXE")
    TITLE_WATCH=${TITLE_WATCH:-$(dirname "$WINDOWS_EXE")/title-watch.exe}
    [ -f "$TITLE_WATCH" ] || fail "no title-watch.exe beside the Windows build"
    delay=250
    # Wine's waveOut hides part of its delay from the player, as the music sync test found:
    # a stream started or restarted by a seek has read from -83 to +80 ms steady, and a
    # stall's loss, which it does not report, has moved a mark 55 ms further.
    bound=150
fi

# watch FILE: until killed, lines of "wall-µs bytes": the recording's length, and the wall
# clock right after reading it.
watch() {
    local bytes
    while :; do
        bytes=$(stat -c %s "$1" 2> /dev/null || echo 0)
        echo "${EPOCHREALTIME/./} $bytes"
        sleep 0.01
    done
}
# watch_titles: until killed, a line "wall-µs show-ms" whenever the title's show time
# changes, the wall clock taken right after reading it. SDL hands a title to the X server at
# once; Wine only when the window's thread next looks at its messages, a frame or two late,
# so under Wine the title is read as Windows holds it, by a helper of our own.
watch_titles() {
    if [ -n "${WINDOWS_EXE:-}" ]; then
        exec wine "$TITLE_WATCH" 300
    fi
    local window="" caption last=""
    local pattern='^-=> Tollenvarine - Korvex 2011 <=-  ([0-9]+)  '
    while :; do
        [ -n "$window" ] || window=$(show_window)
        caption=""
        [ -n "$window" ] && caption=$(xdotool getwindowname "$window" 2> /dev/null)
        if [[ $caption =~ $pattern ]] && [ "${BASH_REMATCH[1]}" != "$last" ]; then
            last=${BASH_REMATCH[1]}
            echo "${EPOCHREALTIME/./} $last"
        fi
    done
}

# begin NAME ARGS...: records the sink into NAME.raw, starts the show with ARGS and watches
# the recording's length (NAME.watch) and the title (NAME.titles).
begin() {
    local name=$1; shift
    RAW="$E2E_TMP/$name.raw" WATCH="$E2E_TMP/$name.watch" TITLES="$E2E_TMP/$name.titles"
    record_start "$RAW"
    watch "$RAW" > "$WATCH" &
    WATCH_PIDS=($!)
    watch_titles > "$TITLES" &
    WATCH_PIDS+=($!)
    E2E_PIDS+=("${WATCH_PIDS[@]}")
    SHOW_ARGS=("${launch[@]}" "$@")
    start_show SDL_AUDIODRIVER=pulseaudio
    wait_until 60 has_window || fail "no window appeared ($name)"
}
end_watch() {
    kill "${WATCH_PIDS[@]}" 2> /dev/null
    wait "${WATCH_PIDS[@]}" 2> /dev/null
    record_stop
}

# place: "R0 O", the recording's start and the show clock's zero on the wall clock (ms).
# The recording cannot be longer than the time since it began, and a title cannot be read
# before its show time has come: each line bounds R0 or O from above, and the smallest
# bound is nearest (within a watch's step, a few milliseconds).
place() {
    awk 'FNR == NR { if ($2 > 0) { r = $1 / 1000 - $2 / 4 / 44.1; if (!nr++ || r < r0) r0 = r }; next }
         { o = $1 / 1000 - $2; if (!no++ || o < o0) o0 = o }
         END { if (!nr || !no) exit 1; printf "%.1f %.1f\n", r0, o0 }' "$WATCH" "$TITLES"
}

# envelope: "show-ms rms" of the recording's left channel in 20 ms steps, on the show clock.
envelope() {
    local at
    at=$(place) || fail "no show time in the title"
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$RAW" -t dat - remix 1 2> /dev/null \
        | awk -v at="$at" 'BEGIN { split(at, p, " "); shift = p[1] - p[2] }
            /^;/ { next }
            { bin = int($1 * 50); if (bin != last && n) { printf "%.0f %.5f\n", last * 20 + shift, sqrt(s / n); s = n = 0 }
              last = bin; s += $2 * $2; n++ }'
}

# marks START: "track-second offset-ms" for each mark in the recording: where on the show
# clock the mark was heard, against START (the music's start on that clock) + its second.
marks() {
    local at
    at=$(place) || fail "no show time in the title"
    "$POSITION_TRACK" read "$RAW" | awk -v at="$at" -v start="$1" 'BEGIN { split(at, p, " "); shift = p[1] - p[2] }
        { printf "%d %.1f\n", $2, $1 * 1000 + shift - (start + 1000 * $2) }'
}

# check_marks NAME START FIRST LAST: the marks run from second FIRST to LAST without a gap
# and each is heard within the bound of its time on the show clock, the music having started at
# START.
check_marks() {
    local fault name=$1
    marks "$2" > "$E2E_TMP/$name.marks"
    shift 2
    echo "$name, mark offsets (ms) by track second: $(tr '\n' ' ' < "$E2E_TMP/$name.marks")"
    fault=$(awk -v first="$1" -v last="$2" -v bound="$bound" '
        $1 < first { next }  # the onset of the music, a click of its own, may read as a mark
        { if (n++ == 0 && $1 != first) bad = "the first mark is second " $1
          else if (n > 1 && $1 != prev + 1) bad = "second " $1 " follows " prev
          a = $2 < 0 ? -$2 : $2; if (a > bound) bad = "second " $1 " is " $2 " ms off"
          prev = $1 }
        END { if (!n) bad = "no marks"; else if (prev < last) bad = "the marks end at second " prev
              print bad }' "$E2E_TMP/$name.marks")
    [ -z "$fault" ] || fail "the music is not in step ($name): $fault"
}

# tone SHOW-MS: the tone's frequency from that show time: the median of five 100 ms stretches
# 150 ms apart, so that a move of the music (a crossfade) in one of them does not count.
tone() {
    local at from k
    at=$(place)
    for k in 0 1 2 3 4; do
        from=$(awk -v at="$at" -v t="$1" -v k="$k" 'BEGIN { split(at, p, " "); printf "%.3f", (t + 150 * k - (p[1] - p[2])) / 1000 }')
        sox -t raw -r 44100 -e signed -b 16 -c 2 "$RAW" -n remix 1 trim "$from" 0.1 stat 2>&1 \
            | awk -F: '/Rough +frequency/ { gsub(/ /, "", $2); print $2 }'
    done | sort -g | sed -n 3p
}
# near VALUE EXPECTED PERCENT
near() { awk -v v="$1" -v e="$2" -v p="$3" 'BEGIN { exit !(v != "" && v >= e * (1 - p / 100) && v <= e * (1 + p / 100)) }'; }

# From the start: silence, then the track, on the opening's own clock at 4 s. That clock
# starts at the first frame drawn after the set-up, whose show time the title tells; the
# music starts with the first frame past 4 s on it.
begin start
wait_until 90 time_beyond 9500 || fail "the show did not reach 9.5 s: '$(title)'"
focus_show
escape_ends_show 20 "(from the start)"
end_watch
grep -q "cannot play" "$E2E_TMP/stderr" && fail "the track was refused"
read -r setup started < <(awk '$2 > 100 && !s { s = $2 } s && $2 - s > 4000 { print s, $2; exit }' "$TITLES")
[ -n "$started" ] || fail "the title did not pass 4 s on the opening's clock"
envelope > "$E2E_TMP/start.env"
onset=$(awk '$2 > 0.01 { print $1; exit }' "$E2E_TMP/start.env")
loudest_before=$(awk -v t="$started" '$1 < t - 50 && $2 > m { m = $2 } END { printf "%.5f", m }' "$E2E_TMP/start.env")
echo "from the start: the set-up took $setup ms; the music started with the frame at show time" \
     "$started ms and is heard from $onset ms; before that, the RMS is at most $loudest_before"
[ -n "$onset" ] && [ "$onset" -ge $((started - 50)) ] && [ "$onset" -le $((started + delay + 150)) ] \
    || fail "the music began at show time ${onset:-never}, not with the frame at $started ms"
awk -v m="$loudest_before" 'BEGIN { exit !(m < 0.001) }' || fail "sound before the music"
check_marks start "$started" 1 4
freq=$(tone $((started + 2150)))
echo "from the start: second 2 of the track sounds at $freq Hz"
near "$freq" 220 3 || fail "the track is not at its own pitch: $freq Hz for 220"

# --from 95: the track from its 91st second; then the editor's beep.
begin from95 --from 95
wait_until 60 time_beyond 98500 || fail "--from 95 did not reach 98.5 s: '$(title)'"
focus_show
press space
wait_until 30 has_editor || fail "Space did not open the editor"
end_watch
# A seek replays the frames at 60 a second: the opening's clock starts at the second, and
# the music with the frame at 4033.3 ms.
check_marks from95 4033.3 92 94
freq=$(tone 95300)
echo "--from 95: the music begins at about $freq Hz"
near "$freq" 1110 3 || fail "--from 95 plays $freq Hz, not the track's second 91 (1110 Hz)"

# The music is paused: a fresh recording holds nothing but the beep.
sleep 1
record_start "$E2E_TMP/beep.raw"
sleep 0.5
xdotool windowactivate --sync "$(editor_window)" > /dev/null 2>&1
xdotool key Tab
xdotool type 90
xdotool key Tab
sleep 1.5
record_stop
beep() {
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$E2E_TMP/beep.raw" -n remix 1 silence 1 0.001 1% trim 0 0.04 \
        stat 2>&1 | awk -F: -v k="$1" '$1 ~ k { gsub(/ /, "", $2); print $2 }'
}
freq=$(beep "Rough +frequency") peak=$(beep "Maximum +amplitude")
echo "the editor's beep: about $freq Hz, peak $peak"
near "$freq" 200 10 && awk -v p="$peak" 'BEGIN { exit !(p > 0.2) }' || fail "no 200 Hz beep after the edit"
xdotool key Escape
wait_until 30 no_editor || fail "Escape in the editor did not close it"
focus_show
escape_ends_show 20 "(--from 95)"

# --from 200, no key: the fade, and the end by itself. After the seek's replay the outro's
# own time is the show time less 184033.3 ms, and each frame sets the volume to
# 255 - (o - 18000) / 2000 * 255 of 255: heard a little later, it holds until the next frame.
begin end --from 200
wait_exit 60
exited=${EPOCHREALTIME/./}
end_watch
[ "$EXIT_STATUS" = 0 ] || fail "the show ended by itself with status $EXIT_STATUS"
at=$(place) || fail "no show time in the title"
ended=$(awk -v at="$at" -v w="$exited" 'BEGIN { split(at, p, " "); printf "%.0f", w / 1000 - p[2] }')
read -r before_last last_title < <(awk '{ b = t; t = $2 } END { print b, t }' "$TITLES")
envelope > "$E2E_TMP/end.env"
# The median of the 20 ms steps over a stretch: a step holding a mark counts for nothing.
level() {
    awk -v from="$1" -v to="$2" '$1 >= from && $1 < to { print $2 }' "$E2E_TMP/end.env" | sort -g \
        | awk '{ v[++n] = $1 } END { if (!n) exit 1; printf "%.4f", v[int((n + 1) / 2)] }'
}
full=$(level 200500 201500) || fail "nothing recorded at 201 s"
# Each frame of the fade that lasted long enough: the volume it set, and what was heard
# from the sound's delay on, as "frame-ms expected heard".
while read -r frame next; do
    [ "$next" -ge $((frame + 60)) ] || continue
    heard=$(level $((frame + delay)) $((frame + delay + 60))) || continue
    awk -v t="$frame" -v h="$heard" -v f="$full" 'BEGIN { v = int(255 - (t - 184033.3 - 18000) / 2000 * 255)
        v = v > 255 ? 255 : v < 0 ? 0 : v; printf "%d %.3f %.3f\n", t, v / 255, h / f }'
done < <(awk '{ if (t >= 201500 && t < 204100) print t, $2; t = $2 }' "$TITLES") > "$E2E_TMP/fade"
echo "--from 200: the fade, by frame (show ms, volume set, level heard): $(tr '\n' ';' < "$E2E_TMP/fade")"
# The fade's end: after it, nothing above a thousandth of the track's level.
silent=$(awk -v full="$full" '$1 > 200000 && $2 > full / 1000 { t = $1 } END { print t + 20 }' "$E2E_TMP/end.env")
# The volume reaches 0 at about 204025 ms: a frame within a replayed frame of that may or may
# not be the one that silences the music.
read -r end_first end_last < <(awk '$2 >= 204000 && !a { a = $2 } $2 >= 204050 { print a, $2; exit }' "$TITLES")
echo "--from 200: RMS $full at 201 s; silent from show time $silent ms, the frames at the" \
     "fade's end at $end_first and $end_last ms; the last titles $before_last and $last_title ms; ended by itself at show time $ended ms," \
     "status $EXIT_STATUS"
awk '$3 - $2 > 0.05 || $2 - $3 > 0.05 { exit 1 } $2 > 0.05 && $2 < 0.95 { inside++ }
    END { exit !inside }' "$E2E_TMP/fade" \
    || fail "the music does not fade with the picture"
[ -n "$end_last" ] && [ "$silent" -ge $((end_first - 30)) ] && [ "$silent" -le $((end_last + delay + 100)) ] \
    || fail "the music fell silent at show time $silent ms, not with the frame at ${end_first:-none} ms"
# The first frame past 207 s posts the quit, is drawn and ends the show.
[ "${last_title:-0}" -gt 207000 ] && [ "${before_last:-0}" -le 207000 ] \
    || fail "the last titles read $before_last and $last_title ms"
[ "$ended" -ge 207000 ] && [ "$ended" -le $((last_title + 3000)) ] \
    || fail "the show ended at show time $ended ms, not after its first frame past 207 s"
echo "sound test passed for $what"
