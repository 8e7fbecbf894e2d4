#!/usr/bin/env bash
# Renders the program's icon core/icons/velorn.svg to the PNG sizes kept beside it
# (velorn-<size>.png). Run after changing the picture, and commit the PNGs with it.
# At 16 and 32 pixels the plate's edge is drawn one and two pixels wide on whole pixels.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../core/icons"

small=$(mktemp)
trap 'rm -f "$small"' EXIT
echo '.edge { stroke-width: 16px; }' > "$small"
for size in 16 32 48 64 128 256; do
  style=()
  [ "$size" -le 32 ] && style=(--stylesheet "$small")
  rsvg-convert "${style[@]}" --width "$size" --height "$size" --output "velorn-$size.png" velorn.svg
done
