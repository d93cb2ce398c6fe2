#!/usr/bin/env bash
# Checks every GLSL source in the given folder with the reference compiler, in both of its
# forms: after the desktop preamble (no #version: desktop GLSL 1.10, as the driver reads it,
# hence -d) and after the OpenGL ES preamble (GLSL ES 3.00).
# Usage: check_glsl.sh <glslangValidator> <render folder, holding the preambles> <folder>;
# fails when a form fails or there is no source.
set -euo pipefail
validator=$1 preambles=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
count=0
for source in "$3"/*.vert "$3"/*.frag; do
  [ -e "$source" ] || continue
  stage=${source##*.}
  for api in desktop gles; do
    form="$scratch/$api-$(basename "$source")"
    cat "$preambles/$api/preamble.$stage" "$source" > "$form"
    if [ "$api" = desktop ]; then "$validator" -d "$form"; else "$validator" "$form"; fi
  done
  count=$((count + 1))
done
[ "$count" -gt 0 ]
