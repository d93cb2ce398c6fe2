#!/usr/bin/env bash
# The release packages (scripts/package.sh): two runs on the same commit give the same
# bytes; the .deb installs with what it needs, plays from an empty directory and ends by
# itself, and is removed without a file of ours left behind; the zip, unpacked into an
# empty folder and started there under Wine, finds its stand-in score and ends by itself;
# the web zip, unpacked and served, plays in Chromium from its start screen to its end.
# Installs and removes a package on this machine: run it where that is allowed (CI runs as
# root; otherwise through sudo).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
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

# The .deb, installed with what it needs.
dpkg -s tollenvarine > /dev/null 2>&1 && fail "tollenvarine is installed already"
trap '$sudo apt-get remove -y -qq tollenvarine > /dev/null 2>&1 || true; e2e_cleanup' EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" > "$E2E_TMP/apt.log" 2>&1 \
    || fail "apt-get could not install the package: $(tail -n 20 "$E2E_TMP/apt.log")"
dpkg -L tollenvarine > "$E2E_TMP/files"
for path in /usr/games/tollenvarine /usr/bin/tollenvarine-capture /usr/bin/tollenvarine-render-frames \
            /usr/share/man/man6/tollenvarine.6.gz /usr/share/doc/tollenvarine/copyright \
            /usr/share/doc/tollenvarine/README.md "/usr/share/tollenvarine/$SHOW_TRACK"; do
    grep -qx "$path" "$E2E_TMP/files" || fail "the package lacks $path"
done
version=$(dpkg-deb -f "$deb" Version)
# Debian's path for users: /usr/games is on it.
[ "$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/games tollenvarine --version)" = "tollenvarine $version" ] \
    || fail "tollenvarine --version from the path printed something else"
start_display
mkdir "$E2E_TMP/empty"
plays_to_the_end "the installed show" 60 "$E2E_TMP/empty" SDL_AUDIODRIVER=dummy -- /usr/games/tollenvarine --from 206
[ -z "$(ls -A "$E2E_TMP/empty")" ] || fail "the show left files in the directory it was started in"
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
{ [ -f "$E2E_TMP/unpacked/Tollenvarine/README.txt" ] && grep -q $'\r$' "$E2E_TMP/unpacked/Tollenvarine/README.txt"; } \
    || fail "README.txt is missing or has no Windows line ends"
plays_to_the_end "the unpacked Windows show" 90 "$E2E_TMP/unpacked/Tollenvarine" -- ./tollenvarine.exe --from 206

# The web zip, served as a static web server would, in a browser.
mkdir "$E2E_TMP/site"
(cd "$E2E_TMP/site" && unzip -q "$web_zip") || fail "the web zip does not unpack"
[ -f "$E2E_TMP/site/tollenvarine/README.txt" ] || fail "the web zip has no README.txt"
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
