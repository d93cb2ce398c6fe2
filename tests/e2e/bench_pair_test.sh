#!/usr/bin/env bash
# The Windows build's speed against the Linux build's: bench-show.exe under Wine and
# bench-show on the same display and driver, and the ratio of their frame times for each
# scene and phase. On the same driver it is near 1; above 1.1 a cause is to be found.
# This machine slows down now and then for some seconds, so the two builds take turns
# twice and each scene's time is the faster of its build's two runs: a slowdown counts only
# if it strikes a build's scene in both runs.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
exe=${WINDOWS_BENCH:?WINDOWS_BENCH must name the cross-built bench-show.exe}
linux=${BENCH_SHOW:?BENCH_SHOW must name bench-show}
start_display
use_build windows

# The per-scene rows: the scene in the first 27 columns, the frame time sixth from the end.
rows() { awk '/^scene \/ phase/ { on = 1; next } on && NF >= 7 && $(NF - 5) ~ /^[0-9.]+$/ {
    name = substr($0, 1, 27); sub(/ +$/, "", name); print name "|" $(NF - 5) }' "$1"; }

for round in 1 2; do
    "$linux" > "$E2E_TMP/linux$round.txt" 2> "$E2E_TMP/linux.err" \
        || fail "bench-show failed: $(cat "$E2E_TMP/linux.err")"
    launch "$exe" > "$E2E_TMP/windows$round.txt" 2> "$E2E_TMP/windows.err" \
        || fail "bench-show.exe failed: $(cat "$E2E_TMP/windows.err")"
    wineserver -k 2> /dev/null || true  # the next Linux run has the machine to itself
    for side in linux windows; do
        rows "$E2E_TMP/$side$round.txt" > "$E2E_TMP/$side$round.rows"
        [ "$(wc -l < "$E2E_TMP/$side$round.rows")" -ge 10 ] \
            || fail "$side's bench printed no table: $(cat "$E2E_TMP/$side$round.txt")"
    done
done
for file in linux2 windows1 windows2; do
    cut -d'|' -f1 "$E2E_TMP/linux1.rows" | cmp -s - <(cut -d'|' -f1 "$E2E_TMP/$file.rows") \
        || fail "the benchmarks time different scenes: $(cat "$E2E_TMP/$file.txt")"
done

echo "frame time, ms, the faster of two runs: scene, Linux, Windows under Wine, ratio"
paste -d'|' "$E2E_TMP/linux1.rows" "$E2E_TMP/linux2.rows" "$E2E_TMP/windows1.rows" \
    "$E2E_TMP/windows2.rows" | awk -F'|' '
    function min(a, b) { return a < b ? a : b }
    { l = min($2, $4); w = min($6, $8); r = w / l
      printf "  %-27s %7.1f %7.1f  %.2f   (runs: %s %s / %s %s)\n", $1, l, w, r, $2, $4, $6, $8
      if (r > worst) { worst = r; at = $1 } }
    END { printf "the largest ratio: %.2f (%s)\n", worst, at
          if (worst > 1.1) printf "above 1.1: if it holds in a run of this test alone, find its cause\n"
          # 1.5: past what a busy machine costs Wine; beyond it the Windows build does otherwise
          exit worst > 1.5 }' \
    || fail "the Windows build is far slower than the Linux build, beyond the machine's noise"
echo "wine bench test passed"
