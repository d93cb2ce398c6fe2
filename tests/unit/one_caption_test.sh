#!/usr/bin/env bash
# The caption "-=> Tollenvarine - Korvex 2011 <=-" has one home in the program's sources,
# the show's description, which the host hands to the backend; a second spelling could
# drift from the first.
set -euo pipefail
root=${1:?the repository root}
cd "$root"
found=$(grep -rlF -- 'Tollenvarine - Korvex 2011 <=-' host platform tweak render show tools assets resources || true)
[ "$found" = "show/description.h" ] || { echo "the caption is spelled in: $found"; exit 1; }
echo "one caption: $found"
