#!/usr/bin/env bash
# release-notes.sh SOURCE OUT VERSION MAINTAINER: writes into OUT what the Debian package
# takes from the project's history, dated by its last commit (or SOURCE_DATE_EPOCH): the
# changelog (Debian's format, one entry for VERSION listing every commit's subject, newest
# first) and the manual pages, both compressed as Debian keeps them, and the AppStream
# metadata with the release. A file is replaced only when its content changes, so that a
# build with nothing new leaves them alone.
set -euo pipefail
src=$1 out=$2 version=$3 maintainer=$4
export LC_ALL=C TZ=UTC
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || date +%s)}
day=$(date -u -d "@$epoch" +%Y-%m-%d)
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Put NAME: moves $tmp/NAME to $out/NAME unless that holds the same bytes already.
Put() { cmp -s "$tmp/$1" "$out/$1" || mv "$tmp/$1" "$out/$1"; }
Substitute() { sed -e "s/@PROJECT_VERSION@/$version/g" -e "s/@RELEASE_DATE@/$day/g" "$1"; }

subjects() {
    if git -C "$src" rev-parse --git-dir > /dev/null 2>&1; then
        git -C "$src" log --no-merges --format=%s
    else
        echo "Release $version."
    fi
}
{
    echo "tollenvarine ($version) unstable; urgency=medium"
    echo
    # Lines within 80 columns: long subjects continue on indented lines.
    subjects | while IFS= read -r subject; do
        printf '%s\n' "$subject" | fold -s -w 74 | sed -e 's/ *$//' -e '1s/^/  * /' -e '1!s/^/    /'
    done
    echo
    echo " -- $maintainer  $(date -u -R -d "@$epoch")"
} > "$tmp/changelog"
gzip -9n < "$tmp/changelog" > "$tmp/changelog.gz"
Put changelog.gz

for page in tollenvarine.6 tollenvarine-capture.6 tollenvarine-render-frames.6; do
    Substitute "$src/packaging/$page" | gzip -9n > "$tmp/$page.gz"
    Put "$page.gz"
done
Substitute "$src/packaging/invalid.korvex.tollenvarine.metainfo.xml" > "$tmp/metainfo.xml"
mv "$tmp/metainfo.xml" "$tmp/invalid.korvex.tollenvarine.metainfo.xml"
Put invalid.korvex.tollenvarine.metainfo.xml
