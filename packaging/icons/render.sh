#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the icon's PNG sizes from zarvo.svg next to it (needs rsvg-convert, librsvg2-bin).
#   packaging/icons/render.sh
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" zarvo.svg -o "zarvo-$size.png"
done
echo "wrote zarvo-*.png"
