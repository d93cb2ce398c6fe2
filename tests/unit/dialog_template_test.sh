#!/usr/bin/env bash
# The editor's dialog template, compiled with windres and decompiled again, holds exactly
# the expected dialog and 119 controls: the 16 rows (edit box, then six labels), then the
# seven column headers, with their ids, texts, styles, positions and sizes.
set -euo pipefail
rc=${1:?path of tollenvarine.rc}
windres=${WINDRES:-x86_64-w64-mingw32-windres}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$windres" -I "$(dirname "$rc")" -i "$rc" -O res -o "$tmp/t.res"
"$windres" -i "$tmp/t.res" -O rc > "$tmp/t.rc"

# Window and control styles, from the Win32 headers' values.
WS_POPUP=0x80000000 WS_VISIBLE=0x10000000 WS_CAPTION=0x00C00000 WS_SYSMENU=0x00080000
DS_MODALFRAME=0x80 DS_CENTER=0x800 DS_SETFONT=0x40 DS_FIXEDSYS=0x8 DS_3DLOOK=0x4
WS_CHILD=0x40000000 WS_BORDER=0x00800000 WS_TABSTOP=0x00010000 WS_GROUP=0x00020000
ES_AUTOHSCROLL=0x80
hex() { printf '0x%x' "$1"; }
dialog=$(hex $((WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER |
               DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK)))
edit=$(hex $((WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL)))
label=$(hex $((WS_CHILD | WS_VISIBLE | WS_GROUP)))

{
    echo "100 DIALOG MOVEABLE PURE DISCARDABLE 0, 0, 369, 276"
    echo "STYLE $dialog"
    echo 'CAPTION "Edit Demo Variables"'
    echo 'FONT 8, "Ms Shell Dlg"'
    for r in $(seq 0 15); do
        echo "CONTROL \"\", $((1201 + r)), \"EDIT\", $edit, 307, $((12 + 16 * r)), 55, 12"
        y=$((15 + 16 * r))
        echo "CONTROL \"DESCRIPTION12345678\", $((1001 + 7 * r)), \"STATIC\", $label, 4, $y, 82, 8"
        echo "CONTROL \"FLOAT\", $((1002 + 7 * r)), \"STATIC\", $label, 89, $y, 24, 8"
        for c in 3:116 4:165 5:213 6:261; do
            echo "CONTROL \"100000.0000\", $((1000 + ${c%%:*} + 7 * r)), \"STATIC\", $label, ${c##*:}, $y, 43, 8"
        done
    done
    for h in 1130:VARIABLE:4:36 1131:TYPE:89:20 1132:MIN:116:14 1133:MAX:165:16 \
             1134:ORIGINAL:213:35 1135:PREVIOUS:261:38 1136:VALUE:307:24; do
        IFS=: read -r id text x w <<< "$h"
        echo "CONTROL \"$text\", $id, \"STATIC\", $label, $x, 3, $w, 8"
    done
} > "$tmp/expected"

# The decompiled dialog, one statement a line, without indentation.
sed -n '/^100 DIALOG/,/^END/p' "$tmp/t.rc" | sed 's/^ *//' | grep -v -e '^BEGIN$' -e '^END$' \
    > "$tmp/actual"
diff -u "$tmp/expected" "$tmp/actual"
grep -q '^1 24 /\* RT_MANIFEST \*/' "$tmp/t.rc" || { echo "no manifest resource"; exit 1; }
grep -q 'level=""asInvoker"" uiAccess=""false""' "$tmp/t.rc" \
    || { echo "the manifest does not request asInvoker without uiAccess"; exit 1; }
echo "dialog template: $(grep -c '^CONTROL' "$tmp/actual") controls as expected"
