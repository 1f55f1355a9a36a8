#!/bin/sh
# Renders the scalable icon to the fixed sizes the icon theme looks up first.
# The PNGs are kept in the tree so the build needs no SVG renderer; run this
# again (it needs rsvg-convert, package librsvg2-bin) after changing the SVG.
set -e
cd "$(dirname "$0")/hicolor"
id=example.velmor.OmbrexDravia
for size in 16 32 48 64 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" "scalable/apps/$id.svg" --output "${size}x${size}/apps/$id.png"
done
