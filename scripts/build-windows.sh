#!/usr/bin/env bash
# Cross-builds the Windows executable, build/windows/tollenvarine.exe: a self-contained
# program (static runtime, only system DLLs), with its test program and, in tools/, the
# frame renderer and the benchmark. GLEW, libmpg123, zlib and libpng for Windows are built
# from Debian's source packages and cached; the assets are baked by a native build of the
# baker.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$("$root/scripts/build-windows-deps.sh")
cmake -S "$root" -B "$root/build/windows" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DTOLLENVARINE_WINDOWS_DEPS="$deps" -DTOLLENVARINE_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
    > /dev/null
cmake --build "$root/build/windows" -j "$(nproc)"
echo "$root/build/windows/tollenvarine.exe"
