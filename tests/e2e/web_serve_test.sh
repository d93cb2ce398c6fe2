#!/usr/bin/env bash
# scripts/serve-web.sh, the page's one server, as a browser and a careful host need it: each
# of the release's files with the type a browser insists on (the module as
# application/wasm, the service worker as JavaScript), compressed where asked, from the
# page's own folder; and nothing from outside that folder, however the path spells "..".
set -euo pipefail
source "$(dirname "$0")/lib.sh"
web=${WEB_BUILD:?}

# The build through links (which the server follows, as a host's own folder may hold them),
# and beside it a file the server must never hand out.
site=$E2E_TMP/site
mkdir "$site"
for file in "$web"/*; do ln -s "$file" "$site/"; done
echo "not for the web" > "$E2E_TMP/secret.txt"
"$E2E_ROOT/scripts/serve-web.sh" "$site" 0 > "$E2E_TMP/serve.log" 2>&1 &
E2E_PIDS+=("$!")
listening() { sed -nE 's|^serve-web: (http://127.0.0.1:[0-9]+/)$|\1|p' "$E2E_TMP/serve.log" | grep .; }
wait_until 10 listening > /dev/null || fail "serve-web.sh did not say where it listens"
url=$(listening)

# type_of FILE: the Content-Type the server gives it.
type_of() { curl -sf -o /dev/null -w '%{content_type}' "$url$1"; }
for pair in index.html:text/html worker.js:text/javascript page.js:text/javascript \
            page.css:text/css tollenvarine.wasm:application/wasm stand-in.mp3:audio/mpeg; do
    file=${pair%%:*} want=${pair#*:}
    got=$(type_of "$file") || fail "serve-web.sh did not serve $file"
    [[ $got == "$want"* ]] || fail "serve-web.sh serves $file as '$got', not $want"
done
echo "the release's files come with their types"
# Compressed where the browser takes it, and what comes out is the file.
curl -sf -H 'Accept-Encoding: gzip' "${url}tollenvarine.js" -o "$E2E_TMP/module.js.gz" \
    || fail "serve-web.sh did not serve the program's script compressed"
gunzip -c "$E2E_TMP/module.js.gz" | cmp -s - "$web/tollenvarine.js" \
    || fail "the compressed script is not the program's script"
# The folder's own address is its page.
curl -sf "$url" | cmp -s - "$web/index.html" || fail "the folder's address is not its index.html"

# Every spelling of the parent folder, sent as written, asked for plain and compressed (the
# server finds the file its own way for each).
for path in ../secret.txt %2e%2e/secret.txt ..%2fsecret.txt %2e%2e%2fsecret.txt \
            sub/../../secret.txt ..%5csecret.txt; do
    for encoding in identity gzip; do
        answer=$(curl -s --path-as-is --compressed -H "Accept-Encoding: $encoding" \
                 -o "$E2E_TMP/answer" -w '%{http_code}' "$url$path") || answer=none
        if grep -qs "not for the web" "$E2E_TMP/answer"; then
            fail "serve-web.sh handed out a file outside its folder for /$path ($encoding)"
        fi
        [ "$answer" = 404 ] || fail "serve-web.sh answered /$path ($encoding) with $answer, not 404"
    done
done
echo "nothing outside the folder, however '..' is spelled"
grep -q '^GET /tollenvarine.wasm 200$' "$E2E_TMP/serve.log" || fail "serve-web.sh did not log its requests"
echo "web serve test passed"
