#!/usr/bin/env bash
# The Windows build's speed against the Linux build's: bench-show.exe under Wine and
# bench-show, one after the other on the same display and driver, and the ratio of their
# frame times for each scene and phase. On the same driver it is near 1; above 1.1 a cause is
# to be found. The bound that fails the test, 1.25, leaves room for this machine's noise
# between two runs a minute apart, which medians of seven do not remove.
source "$(dirname "$0")/lib.sh"
exe=${WINDOWS_BENCH:?WINDOWS_BENCH must name the cross-built bench-show.exe}
linux=${BENCH_SHOW:?BENCH_SHOW must name bench-show}
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;winealsa.drv,winepulse.drv=d"
start_display
use_wine_prefix "$(dirname "$exe")/../wineprefix"

"$linux" > "$E2E_TMP/linux.txt" 2> "$E2E_TMP/linux.err" || fail "bench-show failed: $(cat "$E2E_TMP/linux.err")"
wine "$exe" > "$E2E_TMP/windows.txt" 2> "$E2E_TMP/windows.err" \
    || fail "bench-show.exe failed: $(cat "$E2E_TMP/windows.err")"
wineserver -k 2> /dev/null || true

# The per-scene rows: the scene in the first 27 columns, the frame time sixth from the end.
rows() { awk '/^scene \/ phase/ { on = 1; next } on && NF >= 7 && $(NF - 5) ~ /^[0-9.]+$/ {
    name = substr($0, 1, 27); sub(/ +$/, "", name); print name "|" $(NF - 5) }' "$1"; }
rows "$E2E_TMP/linux.txt" > "$E2E_TMP/linux.rows"
rows "$E2E_TMP/windows.txt" > "$E2E_TMP/windows.rows"
[ "$(wc -l < "$E2E_TMP/linux.rows")" -ge 10 ] || fail "bench-show printed no table: $(cat "$E2E_TMP/linux.txt")"
cut -d'|' -f1 "$E2E_TMP/linux.rows" | cmp -s - <(cut -d'|' -f1 "$E2E_TMP/windows.rows") \
    || fail "the two benchmarks time different scenes: $(cat "$E2E_TMP/windows.txt")"

echo "frame time, ms: scene, Linux, Windows under Wine, ratio"
paste -d'|' "$E2E_TMP/linux.rows" "$E2E_TMP/windows.rows" | awk -F'|' '
    { r = $4 / $2; printf "  %-27s %7.1f %7.1f  %.2f\n", $1, $2, $4, r; if (r > worst) { worst = r; at = $1 } }
    END { printf "the largest ratio: %.2f (%s)\n", worst, at; exit worst > 1.25 }' \
    || fail "the Windows build is slower than the Linux build beyond the machine's noise"
echo "wine bench test passed"
