#!/usr/bin/env bash
# make-score writes the same bytes on every run: a second run matches the build's file.
set -euo pipefail
make_score=$1 built=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$make_score" "$dir/again.mp3"
cmp "$built" "$dir/again.mp3" || { echo "FAIL: a second run differs from $built" >&2; exit 1; }
echo "same $(stat -c %s "$built") bytes twice"
