#!/usr/bin/env bash
# Installs the Debian packages the project needs (those listed in scripts/packages.txt that
# are missing), then configures and builds the given CMake preset (release by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-release}

missing=()
# A line "PACKAGE|COMMAND" names a package needed only where COMMAND is not on the PATH
# from elsewhere (npm comes with NodeSource's nodejs, and would clash with it).
while IFS='|' read -r pkg command; do
    [ -z "$pkg" ] && continue
    [ -n "$command" ] && command -v "$command" > /dev/null && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < <(sed 's/#.*//; s/[[:space:]]//g' "$root/scripts/packages.txt")

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" = 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" > /dev/null
fi

# Build presets are read from the working directory, so build from the root wherever we
# were started (the package test runs this from its own folder).
cd "$root"
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j "$(nproc)"
