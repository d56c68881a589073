#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the README's pictures of the window at its normal size (1556 x 884), each on the
# simulated controller with its settings drawn from seed 13, in a private X server:
#   docs/window-all-modules.png     all ten modules (zarvo-sim --modules 10): the strip scrolls
#   docs/window-three-modules.png   three modules: the panels of the missing ones collapsed
#   docs/window-delays-65535.png    three modules with 65535 in every delay, set beforehand on
#                                   the controller with zarvoctl as an engineer would
#   docs/make_window_shots.sh [BUILD_DIR]
# Needs xvfb, imagemagick, xdotool and socat (scripts/setup with ZARVO_SETUP_X=1).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
docs=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'kill ${app:-} ${sim:-} ${socat:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$dir"' EXIT

exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r num <&3
export DISPLAY=":$num" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

# A line, the simulator on one end; $1 = the simulator's options. The window's end is named as
# a USB adapter would be, so that "Связь" and the status bar read as on a laptop.
line() {
  rm -f "$dir/sim" "$dir/ttyUSB0"
  socat pty,raw,echo=0,link="$dir/sim" pty,raw,echo=0,link="$dir/ttyUSB0" & socat=$!
  while [ ! -e "$dir/sim" ] || [ ! -e "$dir/ttyUSB0" ]; do sleep 0.1; done
  # shellcheck disable=SC2086
  "$build/zarvo-sim" $1 "$dir/sim" & sim=$!
}
# The window on the line, a picture of it alone once a few polls have been shown, then all
# stopped; $1 = the picture's name.
shot() {
  "$build/zarvo" --port "$dir/ttyUSB0" & app=$!
  xdotool search --sync --name '^ZARVO ' >/dev/null
  sleep 4
  import -window "$(xdotool search --name '^ZARVO ' | head -1)" "$docs/$1"
  echo "saved $docs/$1"
  kill "$app" "$sim" "$socat" 2>/dev/null || true
  wait "$app" "$sim" "$socat" 2>/dev/null || true
}

line "--modules 10 --seed 13"
shot window-all-modules.png

line "--modules 3 --seed 13"
shot window-three-modules.png

# Each delay of the three modules (on 1, off 1, on 2, off 2) set to its largest value through
# the line, before the window takes it.
line "--modules 3 --seed 13"
for module in 0 1 2; do
  for delay in TD1 TP1 TD2 TP2; do
    "$build/zarvoctl" --port "$dir/ttyUSB0" set "${delay}_$module" 65535 >/dev/null
  done
done
shot window-delays-65535.png
