#!/usr/bin/env bash
# The Windows executable's identity, read back from the built exe with icoutils' wrestool:
# its one icon group, named by the window's caption (which the window class loads), holds
# the baked icon's PNGs byte for byte; its version resource is well formed and carries the
# project's version in both the fixed and the string parts, the product, a description and
# the copyright with the licence.
#   SHOW_BIN: the cross-built tollenvarine.exe; ICON_DIR: the baked icons; VERSION.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ -f "$SHOW_BIN" ] || fail "no Windows build at $SHOW_BIN"
command -v wrestool > /dev/null || fail "wrestool (icoutils) is missing"

python3 - "$SHOW_BIN" "$ICON_DIR" "$VERSION" "$SHOW_CAPTION" <<'PY' || fail "the exe's resources are not as built"
import struct, subprocess, sys

exe, icon_dir, version, caption = sys.argv[1:]
problems = []

def resource(*selector):
    return subprocess.run(["wrestool", "-x", "--raw", *selector, exe], check=True,
                          capture_output=True).stdout

# The icon group: a GRPICONDIR (reserved, type 1, count), then 14-byte entries.
listing = subprocess.run(["wrestool", "-l", "-t", "14", exe], check=True, capture_output=True,
                         text=True).stdout.strip().splitlines()
if len(listing) != 1 or f"--name='{caption.upper()}'" not in listing[0]:
    problems.append(f"want one icon group named {caption.upper()!r}, found {listing}")
group = resource("-t", "14")
reserved, kind, count = struct.unpack_from("<HHH", group)
sizes = []
for i in range(count):
    w, h, colours, _, planes, bits, length, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
    size = w or 256
    sizes.append(size)
    image = resource("-t", "3", "-n", str(ident))
    with open(f"{icon_dir}/tollenvarine-{size}.png", "rb") as f:
        if image != f.read() or length != len(image) or (w, h) != (size % 256, size % 256) or bits != 32:
            problems.append(f"icon {size}: not the baked PNG ({len(image)} bytes, {w}x{h}, {bits} bits)")
if (reserved, kind) != (0, 1) or sizes != [16, 24, 32, 48, 64, 128, 256]:
    problems.append(f"icon group: type {kind}, sizes {sizes}")

# VS_VERSIONINFO: nodes of (length, value length, type, key, value, children), each aligned
# to 32 bits; text values count their length in UTF-16 units.
def node(data, at):
    length, value_length, text = struct.unpack_from("<HHH", data, at)
    end, p = at + length, at + 6
    key_end = p
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[p:key_end].decode("utf-16-le")
    p = (key_end + 2 + 3) & ~3
    size = value_length * 2 if text else value_length
    value = data[p:p + size]
    value = value.decode("utf-16-le").rstrip("\0") if text else value
    p = (p + size + 3) & ~3
    children = []
    while p < end:
        child, p = node(data, p)
        children.append(child)
        p = (p + 3) & ~3
    return (key, value, children), end

(key, fixed, children), _ = node(resource("-t", "16"), 0)
signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
file_type = struct.unpack_from("<I", fixed, 36)[0]
numbers = [int(n) for n in version.split(".")] + [0]
def split(ms, ls): return [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
if key != "VS_VERSION_INFO" or signature != 0xFEEF04BD or file_type != 1:
    problems.append(f"version resource: key {key!r}, signature {signature:#x}, type {file_type}")
if split(file_ms, file_ls) != numbers or split(product_ms, product_ls) != numbers:
    problems.append(f"fixed versions {split(file_ms, file_ls)} {split(product_ms, product_ls)}, want {numbers}")
strings = {k: v for name, _, tables in children if name == "StringFileInfo"
           for _, _, entries in tables for k, v, _ in entries}
print("version resource:", "; ".join(f"{k}: {v}" for k, v in sorted(strings.items())))
want = {"FileVersion": version, "ProductVersion": version, "ProductName": "Tollenvarine",
        "OriginalFilename": "tollenvarine.exe", "CompanyName": "Korvex"}
for k, v in want.items():
    if strings.get(k) != v:
        problems.append(f"{k} is {strings.get(k)!r}, want {v!r}")
if "audiovisual show" not in strings.get("FileDescription", ""):
    problems.append("no FileDescription")
copyright = strings.get("LegalCopyright", "")
if "Tollenvarine developers" not in copyright or "MIT" not in copyright:
    problems.append(f"LegalCopyright is {copyright!r}")
for p in problems:
    print("FAIL:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
echo "exe identity test passed"
