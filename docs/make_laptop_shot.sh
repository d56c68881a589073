#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws docs/window-laptop-150.png: the window on the simulated controller as a 1366 x 768
# laptop shows it at 150 % (QT_SCALE_FACTOR=1.5), in a private X server of that size.
#   docs/make_laptop_shot.sh [BUILD_DIR]
# Needs xvfb, imagemagick and socat (scripts/setup with ZARVO_SETUP_X=1).
set -euo pipefail
build=${1:-build}
out=$(dirname "$0")/window-laptop-150.png
dir=$(mktemp -d)
trap 'kill ${app:-} ${sim:-} ${socat:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$dir"' EXIT

socat pty,raw,echo=0,link="$dir/sim" pty,raw,echo=0,link="$dir/app" & socat=$!
while [ ! -e "$dir/sim" ] || [ ! -e "$dir/app" ]; do sleep 0.1; done
"$build/zarvo-sim" --modules 4 "$dir/sim" & sim=$!

exec 3< <(Xvfb -displayfd 1 -screen 0 1366x768x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r num <&3
export DISPLAY=":$num" QT_SCALE_FACTOR=1.5 XDG_CONFIG_HOME="$dir/config"
unset QT_QPA_PLATFORM
"$build/zarvo" --port "$dir/app" & app=$!
sleep 5
import -window root "$out"
echo "saved $out"
