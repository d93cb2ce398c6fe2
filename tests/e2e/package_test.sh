#!/usr/bin/env bash
# The release packages (scripts/package.sh): two runs on the same commit give the same
# bytes; the .deb passes lintian without an error or a warning, installs with what it
# needs, holds the baked assets once, its desktop entry, icons and AppStream metadata pass
# their validators, the show plays from an empty directory and from its menu entry and ends
# by itself, the tools start, and it is removed without a file of ours left behind; the
# zip, unpacked into an empty folder and started there under Wine, finds its stand-in score
# and ends by itself; the web zip, unpacked and served, plays in Chromium from its start
# screen to its end. Both zips carry the show's MIT licence.
# Installs and removes a package on this machine: run it where that is allowed (CI runs as
# root; otherwise through sudo).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/wine.sh"
root=$E2E_ROOT
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo -n"

"$root/scripts/package.sh" > "$E2E_TMP/first.txt" 2> "$E2E_TMP/package.log" \
    || fail "scripts/package.sh failed: $(tail -n 20 "$E2E_TMP/package.log")"
"$root/scripts/package.sh" > "$E2E_TMP/second.txt" 2>> "$E2E_TMP/package.log" \
    || fail "scripts/package.sh failed the second time: $(tail -n 20 "$E2E_TMP/package.log")"
echo "first run:"; cat "$E2E_TMP/first.txt"
cmp -s "$E2E_TMP/first.txt" "$E2E_TMP/second.txt" \
    || fail "two runs gave different packages: $(cat "$E2E_TMP/second.txt")"
deb=$(ls "$root"/dist/tollenvarine_*_amd64.deb)
zip=$(ls "$root"/dist/tollenvarine-*-windows-x64.zip)
web_zip=$(ls "$root"/dist/tollenvarine-*-web.zip)
(cd "$root/dist" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not hold"
echo "the .deb: $(stat -c %s "$deb") bytes; Depends: $(dpkg-deb -f "$deb" Depends)"
echo "the zip: $(stat -c %s "$zip") bytes; the web zip: $(stat -c %s "$web_zip") bytes"

# plays_to_the_end WHAT SECONDS DIR [VAR=VALUE...] -- PROGRAM [ARGS...]: started in DIR, the
# show ends by itself within SECONDS with status 0, having found its stand-in score.
plays_to_the_end() {
    local what=$1 limit=$2 dir=$3
    shift 3
    start_show -C "$dir" "$@"
    expect_exit "$limit" 0 "($what)"
    if grep -q "cannot play" "$SHOW_STDERR"; then fail "$what did not find its stand-in score"; fi
}

# What a distribution checks first: lintian, with the informational tags listed.
lintian --display-info --fail-on error,warning "$deb" > "$E2E_TMP/lintian.txt" 2>&1 \
    || fail "lintian finds errors or warnings: $(grep -E '^[EW]:' "$E2E_TMP/lintian.txt")"
echo "lintian: no error or warning; informational:"
grep '^I:' "$E2E_TMP/lintian.txt" || echo "(none)"

# The .deb, installed with what it needs.
dpkg -s tollenvarine > /dev/null 2>&1 && fail "tollenvarine is installed already"
trap '$sudo apt-get remove -y -qq tollenvarine > /dev/null 2>&1 || true; e2e_cleanup' EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" > "$E2E_TMP/apt.log" 2>&1 \
    || fail "apt-get could not install the package: $(tail -n 20 "$E2E_TMP/apt.log")"
dpkg -L tollenvarine > "$E2E_TMP/files"
app=invalid.korvex.tollenvarine
desktop=/usr/share/applications/$app.desktop metainfo=/usr/share/metainfo/$app.metainfo.xml
programs=(tollenvarine tollenvarine-capture tollenvarine-render-frames)
paths=(/usr/share/doc/tollenvarine/{copyright,README.md,changelog.gz} "$desktop" "$metainfo"
       "/usr/share/tollenvarine/$SHOW_TRACK")
for program in "${programs[@]}"; do paths+=("/usr/games/$program" "/usr/share/man/man6/$program.6.gz"); done
for path in "${paths[@]}"; do
    grep -qx "$path" "$E2E_TMP/files" || fail "the package lacks $path"
done
grep -q "^License: Expat" /usr/share/doc/tollenvarine/copyright || fail "the copyright file names no MIT licence"
for page in "${programs[@]}"; do
    mandoc -T lint -W warning "/usr/share/man/man6/$page.6.gz" || fail "the manual page of $page has faults"
done

# The baked assets once: of every file installed, only one holds a stretch of their bytes.
holders=$(python3 - "$E2E_TMP/files" "$ASSET_BLOB" <<'PY'
import os, sys
blob = open(sys.argv[2], "rb").read()
piece = blob[len(blob) // 2:len(blob) // 2 + 4096]
files = [f for f in open(sys.argv[1]).read().split() if os.path.isfile(f) and not os.path.islink(f)]
print(" ".join(f for f in files if piece in open(f, "rb").read()))
PY
)
[ "$(wc -w <<< "$holders")" = 1 ] || fail "the baked assets are installed in: ${holders:-no file}"
echo "the baked assets once, in $holders; installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"

# In the menu: the entry and the metadata pass their validators; an icon at each size.
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net "$metainfo" > "$E2E_TMP/appstream.txt" 2>&1 \
    || fail "appstreamcli rejects $metainfo: $(cat "$E2E_TMP/appstream.txt")"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 22 24 32 48 64 128 256 512; do
    png=/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
    [ "$(identify -format '%wx%h' "$png" 2> /dev/null)" = "${size}x$size" ] || fail "no $size-pixel icon at $png"
done

version=$(dpkg-deb -f "$deb" Version)
# Debian's path for users: /usr/games is on it. The tools find the assets' library too.
for program in "${programs[@]}"; do
    [ "$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/games $program --version)" = "tollenvarine $version" ] \
        || fail "$program --version from the path printed something else"
done
start_display
mkdir "$E2E_TMP/empty"
plays_to_the_end "the installed show" 60 "$E2E_TMP/empty" SDL_AUDIODRIVER=dummy -- /usr/games/tollenvarine --from 206
[ -z "$(ls -A "$E2E_TMP/empty")" ] || fail "the show left files in the directory it was started in"
# As the menu starts it: its Exec line (no field codes) in a home directory of its own.
read -r -a menu_command <<< "$(sed -n 's/^Exec=//p' "$desktop")"
mkdir "$E2E_TMP/home"
plays_to_the_end "the show from the menu" 60 "$E2E_TMP/home" SDL_AUDIODRIVER=dummy HOME="$E2E_TMP/home" \
    -- "${menu_command[@]}" --from 206
$sudo apt-get remove -y -qq tollenvarine > "$E2E_TMP/apt.log" 2>&1 || fail "apt-get remove failed"
while read -r path; do
    [ -d "$path" ] && continue  # directories shared with other packages stay
    [ -e "$path" ] && fail "$path is left after the package's removal"
done < "$E2E_TMP/files"
for dir in /usr/lib/games/tollenvarine /usr/share/tollenvarine /usr/share/doc/tollenvarine; do
    [ -e "$dir" ] && fail "$dir is left after the package's removal"
done
echo "the .deb installs, plays from an empty directory, ends by itself and goes without a trace"

# The zip, under Wine, from the folder it was unpacked into.
use_build windows
mkdir "$E2E_TMP/unpacked"
(cd "$E2E_TMP/unpacked" && unzip -q "$zip") || fail "the zip does not unpack"
for text in README.txt LICENSE.txt; do
    { [ -f "$E2E_TMP/unpacked/Tollenvarine/$text" ] && grep -q $'\r$' "$E2E_TMP/unpacked/Tollenvarine/$text"; } \
        || fail "$text is missing or has no Windows line ends"
done
grep -q "MIT License" "$E2E_TMP/unpacked/Tollenvarine/LICENSE.txt" || fail "the zip's LICENSE.txt is not the MIT licence"
plays_to_the_end "the unpacked Windows show" 90 "$E2E_TMP/unpacked/Tollenvarine" -- ./tollenvarine.exe --from 206

# The web zip, served as a static web server would, in a browser.
mkdir "$E2E_TMP/site"
(cd "$E2E_TMP/site" && unzip -q "$web_zip") || fail "the web zip does not unpack"
[ -f "$E2E_TMP/site/tollenvarine/README.txt" ] || fail "the web zip has no README.txt"
grep -q "MIT License" "$E2E_TMP/site/tollenvarine/LICENSE.txt" || fail "the web zip has no MIT LICENSE.txt"
port=$((20000 + RANDOM % 20000))
"$root/scripts/serve-web.sh" "$E2E_TMP/site/tollenvarine" "$port" > "$E2E_TMP/serve.log" 2>&1 &
E2E_PIDS+=("$!")
wait_until 10 curl -sf -o /dev/null "http://127.0.0.1:$port/" || fail "serve-web.sh did not serve the page"
played=$(node "$WEB_TESTS/plays.js" "http://127.0.0.1:$port/") || fail "the web zip's page did not play to its end"
echo "the web zip's page: $played"
case "$played" in
    *"cannot play"* | *"no audio"*) fail "the web zip's page played silent" ;;
    *stand-in.mp3*) ;;
    *) fail "the web zip's page did not play its stand-in score" ;;
esac
echo "package test passed"
