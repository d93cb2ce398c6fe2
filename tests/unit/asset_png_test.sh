#!/usr/bin/env bash
# asset-png writes its pictures as every tool writes its files: a PNG of the asset's size;
# over an existing file only with -y; through a symlink to its target, keeping the link;
# never over a folder or a FIFO, nor into a missing folder. A refusal is one line on stderr
# that names the argument, with status 2, and leaves the folder as it was; --all checks
# every picture before it writes one. No run leaves a *.partial file.
set -euo pipefail
asset_png=$(realpath "${1:?path of asset-png}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/work"
cd "$tmp/work"

fail() { echo "asset-png test: $*" >&2; exit 1; }

# png_size FILE: "WIDTH HEIGHT" from a PNG's header; nothing if FILE is not a PNG.
png_size() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
    od -An -tu4 --endian=big -j 16 -N 8 "$1" | awk '{ print $1, $2 }'
}

# folder_state: every entry below the working folder with its type, size and time.
folder_state() { find . -printf '%y %p %s %T@\n' | sort; }

# expect STATUS ARGS...: runs asset-png here with ARGS. A refusal (2) or a failure (1) says
# one line on stderr, nothing on stdout, and leaves the folder as it was. A FIFO that
# asset-png opened would hold it: the timeout turns that into a wrong status.
expect() {
    local want=$1 status=0 before
    shift
    before=$(folder_state)
    timeout 60 "$asset_png" "$@" > "$tmp/out.txt" 2> "$tmp/err.txt" || status=$?
    [ "$status" = "$want" ] || fail "'$*' ended with status $status, not $want: $(cat "$tmp/err.txt")"
    if [ "$want" != 0 ]; then
        [ "$(wc -l < "$tmp/err.txt")" = 1 ] || fail "'$*' said: $(cat "$tmp/err.txt")"
        [ ! -s "$tmp/out.txt" ] || fail "'$*' printed on stdout: $(cat "$tmp/out.txt")"
        [ "$(folder_state)" = "$before" ] || fail "'$*' changed the folder: $(folder_state)"
    fi
    [ -z "$(find . -name '*.partial')" ] || fail "'$*' left $(find . -name '*.partial')"
}

# Written: the picture, under its own name by default, replacing a file only with -y, and
# through a symlink. img600x182Rgba is not square, so a width and height swapped show.
expect 0 img600x182Rgba picture.png
[ "$(png_size picture.png)" = "600 182" ] || fail "picture.png is not a 600 x 182 PNG"
expect 0 img600x182Rgba
[ "$(png_size img600x182Rgba.png)" = "600 182" ] || fail "no picture under the asset's own name"
echo "made by hand" > kept.png
expect 2 img600x182Rgba kept.png
[ "$(cat kept.png)" = "made by hand" ] || fail "kept.png was replaced without -y"
expect 0 -y img600x182Rgba kept.png
[ "$(png_size kept.png)" = "600 182" ] || fail "-y did not replace kept.png with the picture"
ln -s target.png link.png
expect 0 img600x182Rgba link.png
[ "$(readlink link.png)" = target.png ] || fail "the symlink was replaced"
[ "$(png_size target.png)" = "600 182" ] || fail "the symlink's target holds no picture"
expect 0 --cross sky cross.png
[ "$(png_size cross.png)" = "2048 1536" ] || fail "the sky's cross is not 4 x 3 faces of 512"

# Refused, each in one line naming ARGUMENT: "ARGUMENT|ARGS".
mkdir folder.png
mkfifo pipe.png
echo "a file" > file.txt
mkdir full
echo "made by hand" > full/img600x182Rgba.png
refusals=(
    "folder.png|img600x182Rgba folder.png"
    "pipe.png|img600x182Rgba pipe.png"
    "missing/picture.png|img600x182Rgba missing/picture.png"
    "kept.png|--cross env kept.png"
    "missing|--all missing"
    "file.txt|--all file.txt"
    "full/img600x182Rgba.png|--all full"
)
for row in "${refusals[@]}"; do
    read -ra args <<< "${row#*|}"
    expect 2 "${args[@]}"
    grep -qF -- "${row%%|*}" "$tmp/err.txt" || fail "'${args[*]}' did not name ${row%%|*}"
done
[ -d folder.png ] || fail "the folder folder.png is gone"
[ -p pipe.png ] || fail "the FIFO pipe.png is gone"
[ ! -e missing ] || fail "a refusal made the folder missing"
expect 1 nosuchimage

# --all: one PNG per image into a folder, each of the size its name gives.
mkdir all
expect 0 --all all
names=$("$asset_png" --list)
[ "$(find all -type f | wc -l)" = "$(wc -l <<< "$names")" ] || fail "--all wrote $(ls all)"
while read -r name; do
    if [[ $name =~ ^img([0-9]+)x([0-9]+) ]]; then
        size="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    elif [[ $name =~ ^(sky|env)([0-9]+)Face ]]; then
        size="${BASH_REMATCH[2]} ${BASH_REMATCH[2]}"
    else
        fail "no size in the name $name"
    fi
    [ "$(png_size "all/$name.png")" = "$size" ] || fail "all/$name.png is not a $size PNG"
done <<< "$names"
expect 2 --all all
expect 0 -y --all all
echo "asset-png test: $(wc -l <<< "$names") pictures and ${#refusals[@]} refusals as expected"
