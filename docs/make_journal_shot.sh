#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws docs/journal-window.png: the window on the simulated controller whose inputs and faults
# come and go, with "Журнал" open over it, in a private X server (docs/make_protocol_pages.sh
# draws the protocol's pages).
#   docs/make_journal_shot.sh [BUILD_DIR]
# Needs xvfb, imagemagick, xdotool and socat (scripts/setup with ZARVO_SETUP_X=1).
set -euo pipefail
build=${1:-build}
docs=$(dirname "$0")
dir=$(mktemp -d)
trap 'kill ${app:-} ${sim:-} ${socat:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$dir"' EXIT

socat pty,raw,echo=0,link="$dir/sim" pty,raw,echo=0,link="$dir/app" & socat=$!
while [ ! -e "$dir/sim" ] || [ ! -e "$dir/app" ]; do sleep 0.1; done
"$build/zarvo-sim" --modules 4 --seed 13 --live "$dir/sim" & sim=$!

exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r num <&3
export DISPLAY=":$num"
unset QT_QPA_PLATFORM
"$build/zarvo" --port "$dir/app" --journal "$dir/journal.csv" & app=$!
sleep 3
xdotool search --sync --name '^ZARVO' windowfocus --sync key ctrl+j
sleep 1
xdotool search --sync --name '^Журнал$' windowmove 560 420 windowsize 1320 600
sleep 40
import -window root "$docs/journal-window.png"
echo "saved $docs/journal-window.png"
