#!/usr/bin/env bash
# What the page costs, served as a static server sends it (scripts/serve-web.sh, gzip):
# at most 8 MB fetched before its first frame, the track aside. For the record, the time
# from the click to the first frame, and the page's frame time at three moments (the
# terrain, the tunnel, the galaxy) beside the native OpenGL ES build's on the same driver,
# each the median gap between title changes (one a frame) after the first few.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
web=${WEB_BUILD:?} gles_show=${GLES_SHOW:?}
start_display
budget=8000000
froms=(20 55 165)

port=$((20000 + RANDOM % 20000))
"$E2E_ROOT/scripts/serve-web.sh" "$web" "$port" > "$E2E_TMP/serve.log" 2>&1 &
E2E_PIDS+=("$!")
wait_until 10 curl -sf -o /dev/null "http://127.0.0.1:$port/" || fail "serve-web.sh did not serve the page"
costs=$(node "$WEB_TESTS/budget.js" "http://127.0.0.1:$port/" "$(IFS=,; echo "${froms[*]}")") \
    || fail "the page could not be measured"
fetched=$(awk '$1 == "fetched" { print $2 }' <<< "$costs")
echo "fetched before the first frame: $fetched bytes (at most $budget)"
echo "from the click to the first frame: $(awk '$1 == "first-frame" { print $2 }' <<< "$costs") ms"
[ "$fetched" -le "$budget" ] || fail "the page fetches $fetched bytes before its first frame"

# native_frame_ms FROM: the native ES build's median frame time from FROM seconds on.
native_frame_ms() {
    local last="" title t gaps=() changes=0 at before=""
    start_show -- "$gles_show" --from "$1"
    wait_until 60 has_window || fail "the native ES show opened no window"
    while [ "$changes" -lt 14 ]; do
        title=$(window_title) || title=""
        if t=$(time_in_title "$title") && [ "$t" != "$last" ]; then
            at=${EPOCHREALTIME/./}
            changes=$((changes + 1))
            # The first frames after a seek load and upload; the next ten are the scene's.
            [ "$changes" -gt 4 ] && gaps+=($(((at - before) / 1000)))
            last=$t before=$at
        fi
    done
    focus_show
    escape_ends_show 30 "(the native ES show)"
    printf '%s\n' "${gaps[@]}" | sort -n | sed -n "$(( (${#gaps[@]} + 1) / 2 ))p"
}

for from in "${froms[@]}"; do
    page_ms=$(awk -v f="$from" '$1 == "frame" && $2 == f { print $3 }' <<< "$costs")
    native_ms=$(native_frame_ms "$from")
    echo "frame time from $from s: the page $page_ms ms, the native ES build $native_ms ms," \
         "ratio $(decimal "$page_ms / $native_ms" 2)"
done
echo "web budget test passed"
