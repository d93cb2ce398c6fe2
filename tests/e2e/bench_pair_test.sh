#!/usr/bin/env bash
# Another build's speed against the desktop Linux build's: its bench-show and this one on
# the same display and driver, and the ratio of their frame times for each scene and phase.
# BUILD=windows: bench-show.exe under Wine; BUILD=gles: the OpenGL ES build, through its
# fixed-function layer. On the same driver the ratio is near 1; above 1.1 a cause is to be
# found, and above 1.5 the other build does otherwise, which fails.
# This machine slows down now and then for some seconds, so the two builds take turns
# (ROUNDS times, 2 unless given) and each scene's time is the fastest of its build's runs: a
# slowdown counts only if it strikes a build's scene in every run.
#   BENCH_SHOW: the desktop build's bench; OTHER_BENCH: the other build's.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/wine.sh"
other=${OTHER_BENCH:?OTHER_BENCH must name the bench-show of the other build}
linux=${BENCH_SHOW:?BENCH_SHOW must name bench-show}
start_display
case "$BUILD" in
    windows) use_build windows; name="Windows under Wine" ;;
    gles) use_build linux; name="OpenGL ES" ;;
    *) fail "no other build '$BUILD'" ;;
esac

# The per-scene rows: the scene in the first 27 columns, the frame time sixth from the end.
rows() { awk '/^scene \/ phase/ { on = 1; next } on && NF >= 7 && $(NF - 5) ~ /^[0-9.]+$/ {
    name = substr($0, 1, 27); sub(/ +$/, "", name); print name "|" $(NF - 5) }' "$1"; }

rounds=${ROUNDS:-2}
for round in $(seq "$rounds"); do
    "$linux" > "$E2E_TMP/linux$round.txt" 2> "$E2E_TMP/linux.err" \
        || fail "bench-show failed: $(cat "$E2E_TMP/linux.err")"
    launch "$other" > "$E2E_TMP/other$round.txt" 2> "$E2E_TMP/other.err" \
        || fail "the $name bench-show failed: $(cat "$E2E_TMP/other.err")"
    # The next Linux run has the machine to itself.
    if [ "$BUILD" = windows ]; then wineserver -k 2> /dev/null || true; fi
    for side in linux other; do
        rows "$E2E_TMP/$side$round.txt" > "$E2E_TMP/$side$round.rows"
        [ "$(wc -l < "$E2E_TMP/$side$round.rows")" -ge 10 ] \
            || fail "$side's bench printed no table: $(cat "$E2E_TMP/$side$round.txt")"
    done
done
files=()
for side in linux other; do
    for round in $(seq "$rounds"); do
        cut -d'|' -f1 "$E2E_TMP/linux1.rows" | cmp -s - <(cut -d'|' -f1 "$E2E_TMP/$side$round.rows") \
            || fail "the benchmarks time different scenes: $(cat "$E2E_TMP/$side$round.txt")"
        files+=("$E2E_TMP/$side$round.rows")
    done
done

echo "frame time, ms, the fastest of $rounds runs: scene, Linux, $name, ratio"
paste -d'|' "${files[@]}" | awk -F'|' -v rounds="$rounds" '
    { l = $2; w = $(2 * rounds + 2); runs = ""
      for (i = 1; i <= rounds; ++i) {
          if ($(2 * i) < l) l = $(2 * i)
          if ($(2 * (rounds + i)) < w) w = $(2 * (rounds + i))
          runs = runs " " $(2 * i) "/" $(2 * (rounds + i))
      }
      r = w / l
      printf "  %-27s %7.1f %7.1f  %.2f   (runs, Linux/other:%s)\n", $1, l, w, r, runs
      if (r > worst) { worst = r; at = $1 } }
    END { printf "the largest ratio: %.2f (%s)\n", worst, at
          if (worst > 1.1) printf "above 1.1: if it holds in a run of this test alone, find its cause\n"
          # 1.5: past what a busy machine costs either build; beyond it the other does otherwise
          exit worst > 1.5 }' \
    || fail "the $name build is far slower than the Linux build, beyond the machine's noise"
echo "bench pair test passed for the $BUILD build"
