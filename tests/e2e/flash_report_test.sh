#!/usr/bin/env bash
# flash-report over three seconds of the tunnel, drawn small, as the show draws it and with
# --gentle: the report covers every frame of the range and a second from each frame that has
# one after it, the gentle glow keeps every second within the limit of three flashes, and the
# show's own glow, which the counter sees pulse, flashes more.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
report=${FLASH_REPORT:?}
start_display

range=(--from 56 --to 59 --size 256x192)
frames=$(( 3 * 60 )) limit=3
for glow in own gentle; do
    options=()
    [ "$glow" = gentle ] && options=(--gentle)
    "$report" "${range[@]}" "${options[@]}" > "$E2E_TMP/$glow.txt" 2> "$E2E_TMP/$glow.err" \
        || fail "flash-report ${options[*]} failed: $(tail -n 3 "$E2E_TMP/$glow.err")"
    cat "$E2E_TMP/$glow.txt"
    grep -q "^flash-report: $frames frames at 60 a second from 56.000 s to 59.000 s, 256x192" "$E2E_TMP/$glow.txt" \
        || fail "the $glow report does not cover the range's $frames frames"
    grep -Eq "^general flashes: .* of $(( frames - 60 + 1 )) seconds( over $limit)?$" "$E2E_TMP/$glow.txt" \
        || fail "the $glow report does not count a second from each frame"
done

# worst_count FILE KIND: the most flashes of that kind in any second of the report, 0 for none.
worst_count() {
    local most
    most=$(sed -n "s/^$2 flashes: at most \([0-9]*\) in a second.*/\1/p" "$1")
    echo "${most:-0}"
}
own=$(worst_count "$E2E_TMP/own.txt" general) gentle=$(worst_count "$E2E_TMP/gentle.txt" general)
echo "the worst second: $own general flashes with the show's own glow, $gentle with --gentle"
[ "$gentle" -le "$limit" ] || fail "the gentle glow flashes $gentle times in a second"
[ "$own" -gt "$gentle" ] || fail "the show's own glow flashes no more than the gentle one ($own, $gentle)"
grep -q "^verdict: within the limit, at most $gentle flashes" "$E2E_TMP/gentle.txt" \
    || fail "the gentle report's verdict does not follow its counts"
echo "flash report test passed"
