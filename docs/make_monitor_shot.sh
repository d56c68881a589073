#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws docs/window-and-monitor.png: the window on the simulated controller, with faults on the
# line, and "Монитор обмена" beside it, in a private X server.
#   docs/make_monitor_shot.sh [BUILD_DIR]
# Needs xvfb, imagemagick, xdotool and socat (scripts/setup with ZARVO_SETUP_X=1).
set -euo pipefail
build=${1:-build}
out=$(dirname "$0")/window-and-monitor.png
dir=$(mktemp -d)
trap 'kill ${app:-} ${sim:-} ${socat:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$dir"' EXIT

socat pty,raw,echo=0,link="$dir/sim" pty,raw,echo=0,link="$dir/app" & socat=$!
while [ ! -e "$dir/sim" ] || [ ! -e "$dir/app" ]; do sleep 0.1; done
"$build/zarvo-sim" --drop-every 7 --corrupt-every 11 --garbage-every 13 "$dir/sim" & sim=$!

exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r num <&3
export DISPLAY=":$num"
unset QT_QPA_PLATFORM
"$build/zarvo" --port "$dir/app" & app=$!
sleep 3
xdotool search --sync --name '^ZARVO' windowfocus --sync key ctrl+m
sleep 1
xdotool search --sync --name 'Монитор обмена' windowmove 880 560 windowsize 1030 500
sleep 12
import -window root "$out"
echo "saved $out"
