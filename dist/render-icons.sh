#!/usr/bin/env bash
# Renders the committed PNG icons from zorvik.svg (Debian's librsvg2-bin).
# Run it again after changing the drawing, and commit the results.
set -euo pipefail
cd "$(dirname "$0")"
for size in 48 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "icons/zorvik-$size.png" zorvik.svg
done
