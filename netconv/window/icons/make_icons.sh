#!/usr/bin/env bash
# Makes the icon of each program name from netconv-window.svg: the same picture with a badge
# that names the format in a colour of its own, so that the seven launchers are told apart at a
# glance in a dock. Writes netconv-NAME.svg and its 64 and 256 pixel renderings beside this
# script; the results are committed, so only a change of the picture needs this run again.
# Usage: netconv/window/icons/make_icons.sh   (needs rsvg-convert, from librsvg2-bin)
set -euo pipefail
cd "$(dirname "$0")"

# Program name, the badge's text, its colour.
formats=(
    "HalvoCAD_Net HLV #7b3fa0"
    "DKMAGIC_Net DK #a0522d"
    "CR5000_Net CR #0057b8"
    "Allegro_Net ALG #d35400"
    "Telesis_Net TEL #00796b"
    "PADS_Net PADS #c2185b"
    "Protel_Net PROT #37474f"
)
for format in "${formats[@]}"; do
    read -r name badge colour <<<"$format"
    # Four letters are narrowed to the badge; shorter names keep their own width.
    fit=""
    [ ${#badge} -lt 4 ] || fit=' textLength="34" lengthAdjust="spacingAndGlyphs"'
    sed -e "s|<title>netconv window</title>|<title>netconv window, $name</title>|" \
        -e "s|^</svg>\$|  <!-- The format: $badge -->\\
  <rect x=\"24\" y=\"1\" width=\"39\" height=\"23\" rx=\"4\" fill=\"$colour\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>\\
  <text x=\"43.5\" y=\"18.5\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"15\" fill=\"#ffffff\"$fit>$badge</text>\\
</svg>|" netconv-window.svg >"netconv-$name.svg"
    for size in 64 256; do
        rsvg-convert -w "$size" -h "$size" "netconv-$name.svg" -o "netconv-$name-$size.png"
    done
done
