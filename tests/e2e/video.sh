# shellcheck shell=bash
# What a capture must be for video sites to take it as it is, read back from the file with
# ffprobe and e2e-judge: sourced by the tests that make captures, after lib.sh.

# probe_video FILE STREAM ENTRIES: ffprobe's values of ENTRIES for STREAM (v or a), space-separated.
probe_video() {
    ffprobe -v error -select_streams "$2" -show_entries "$3" -of default=nw=1:nk=1 "$1" | tr '\n' ' ' | sed 's/ $//'
}

# judge_video FILE FPS [--no-sound]: the file's settings. In MP4, the index (moov) before the
# data (mdat) and no edit list in any track; H.264 High, 4:2:0, progressive, its colour
# tagged BT.709 from 720 lines up and BT.601 below, limited range; a key frame exactly every
# FPS/2 frames and at no other; B-frames, never more than two in a row; AAC-LC stereo at
# 48 kHz unless --no-sound.
judge_video() {
    local file=$1 fps=$2 sound=${3:-} layout height colour gop frames runs
    if [[ $file == *.mp4 ]]; then
        layout=$("$E2E_JUDGE" mp4-layout "$file") || fail "$file: $layout"
        [[ $(head -n1 <<< "$layout") == *moov*mdat* ]] || fail "$file: the index is not before the data: $layout"
        [ "$(tail -n1 <<< "$layout")" = "edit lists 0" ] || fail "$file: $(tail -n1 <<< "$layout")"
    fi
    height=$(probe_video "$file" v stream=height)
    colour=smpte170m
    if [ "$height" -ge 720 ]; then colour=bt709; fi
    local want="h264 High yuv420p tv $colour $colour $colour progressive"  # in ffprobe's order
    local got
    got=$(probe_video "$file" v stream=codec_name,profile,pix_fmt,field_order,color_range,color_space,color_transfer,color_primaries)
    [ "$got" = "$want" ] || fail "$file: the video is '$got', not '$want'"
    gop=$(( fps / 2 > 1 ? fps / 2 : 1 ))
    frames=$(ffprobe -v error -select_streams v -show_entries frame=key_frame,pict_type -of csv=p=0 "$file" | tr -d , | grep .)
    # Each frame as 1I (key) or 0P, 0B: the key frames' places, and the runs of B-frames.
    awk -v gop="$gop" -v file="$file" '
        { key = substr($0, 1, 1); type = substr($0, 2, 1); n = NR - 1
          if ((n % gop == 0) != (key == 1)) { printf "%s: frame %d is %s a key frame\n", file, n, key == 1 ? "" : "not"; bad = 1 }
          if (type == "B") { run++; bs++ } else run = 0
          if (run > 2) { printf "%s: more than two B-frames in a row at frame %d\n", file, n; bad = 1 } }
        END { if (NR > gop && bs == 0) { printf "%s: no B-frames\n", file; bad = 1 }; exit bad }' <<< "$frames" >&2 \
        || fail "$file: the GOPs are not as video sites take them"
    runs=$(wc -l <<< "$frames")
    if [ "$sound" != --no-sound ]; then
        got=$(probe_video "$file" a stream=codec_name,profile,sample_rate,channels)
        [ "$got" = "aac LC 48000 2" ] || fail "$file: the sound is '$got', not 'aac LC 48000 2'"
    fi
    echo "$file: $runs frames, $want, a key frame every $gop, no more than two B-frames in a row${sound:+, no sound}$([[ $file == *.mp4 ]] && echo ", the index first, no edit list")"
}

# frame_times FILE: every picture's time, in order, on a line. (A frame's side data, such as
# the encoder's note at a part's start, adds fields after it.)
frame_times() { ffprobe -v error -select_streams v -show_entries frame=pts_time -of csv=p=0 "$1" | cut -d, -f1 | grep . | paste -sd' '; }
# sound_md5 FILE: the digest of the file's sound as it decodes.
sound_md5() { ffmpeg -v error -i "$1" -map 0:a -f md5 -; }
# same_as_whole FILE WHOLE: FILE has WHOLE's frame times and sound, decoded sample for sample.
same_as_whole() {
    [ "$(frame_times "$1")" = "$(frame_times "$2")" ] && [ "$(sound_md5 "$1")" = "$(sound_md5 "$2")" ]
}
