#!/usr/bin/env bash
# Draws the PNG icons of every hicolor size from strandix.svg. Run it after
# changing the SVG and commit the PNGs with it (the build only copies them).
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" strandix.svg -o "strandix-$size.png"
done
