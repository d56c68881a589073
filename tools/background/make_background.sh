#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the window's background picture: a blurred, seeded grey plasma tinted steel blue, darkened
# towards the bottom, 2560 x 1360, baseline JPEG. The seed makes the picture reproducible.
#   tools/background/make_background.sh [OUT.jpg]
set -eu
out=${1:-$(dirname "$0")/../../src/ui/resources/background.jpg}
convert -size 2560x1360 -seed 320 plasma:fractal -colorspace Gray -blur 0x28 -auto-level -colorspace sRGB \
    +level-colors '#1c3550','#a4bed6' \
    \( -size 2560x1360 gradient:'#ffffff'-'#3a4a5c' \) -compose multiply -composite \
    -colorspace sRGB -type TrueColor -interlace none -sampling-factor 2x2 -quality 85 \
    -strip "$out"
echo "wrote $out"
