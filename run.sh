#!/usr/bin/env bash
# Sets up what is missing, builds, and plays the show (scripts/play.sh says where it finds
# its track). Arguments go to the show, e.g. ./run.sh --from 120.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" release
exec "$root/scripts/play.sh" "$@"
