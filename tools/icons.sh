#!/usr/bin/env bash
# Renders the icons' PNG sizes from their SVG drawings (needs rsvg-convert,
# Debian's librsvg2-bin). Run after changing an SVG and commit the PNGs: the
# build takes them as they are.
set -euo pipefail
cd "$(dirname "$0")/../dist/icons"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" brevanto.svg -o "${size}x${size}/brevanto.png"
done
# The import dialog's icon is only shown in its title bar.
for size in 16 32 48 64; do
  rsvg-convert -w "$size" -h "$size" brevanto-import.svg -o "${size}x${size}/brevanto-import.png"
done
