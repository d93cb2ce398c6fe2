#!/usr/bin/env bash
# Checks every GLSL source in the given folder with the reference compiler. The sources
# carry no #version, so -d reads them as desktop GLSL 1.10, as the driver does.
# Usage: check_glsl.sh <glslangValidator> <folder>; fails when a source fails or none exist.
set -euo pipefail
validator=$1
count=0
for source in "$2"/*.vert "$2"/*.frag; do
  [ -e "$source" ] || continue
  "$validator" -d "$source"
  count=$((count + 1))
done
[ "$count" -gt 0 ]
