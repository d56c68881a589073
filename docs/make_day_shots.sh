#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the guide's pictures of a commissioning day, on the simulated controller, each in a
# private X server:
#   docs/guide-change.png          a delay typed, its change in words in the status bar
#   docs/journal-laptop-150.png    "Журнал" on a 1366 x 768 laptop at 150 % (QT_SCALE_FACTOR=1.5)
#   docs/monitor-laptop-150.png    "Монитор обмена" on the same laptop
#   docs/guide-upload-preview.png  "Загрузить": what the file will write, before it is written
#   docs/guide-save.png            "Сохранить": the file dialog
#   docs/guide-test.png            "Проверка" after a start, the outputs seen with their delays
#   docs/make_day_shots.sh [BUILD_DIR [--desktop-only]]
# Needs xvfb, imagemagick, xdotool and socat (scripts/setup with ZARVO_SETUP_X=1).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
docs=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'kill ${app:-} ${sim:-} ${socat:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$dir"' EXIT

# A line, the simulator on one end; $1 = the simulator's options.
line() {
  rm -f "$dir/sim" "$dir/app"
  socat pty,raw,echo=0,link="$dir/sim" pty,raw,echo=0,link="$dir/app" & socat=$!
  while [ ! -e "$dir/sim" ] || [ ! -e "$dir/app" ]; do sleep 0.1; done
  # shellcheck disable=SC2086
  "$build/zarvo-sim" $1 "$dir/sim" & sim=$!
}
# A private X server of size $1 (as 1366x768).
screen() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 "$1x24" -nolisten tcp 2>/dev/null)
  xvfb=$!
  read -r num <&3
  export DISPLAY=":$num"
}
stop() {
  kill "$app" "$sim" "$socat" "$xvfb" 2>/dev/null || true
  wait "$app" "$sim" "$socat" "$xvfb" 2>/dev/null || true
}
shot() {
  import -window root "$docs/$1"
  echo "saved $docs/$1"
}

unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"

if [ "${2:-}" != "--desktop-only" ]; then
# The laptop: 1366 x 768 at 150 %. Positions are the window's pixels times 1.5.
line "--modules 4 --seed 13 --live"
screen 1366x768
QT_SCALE_FACTOR=1.5 "$build/zarvo" --port "$dir/app" & app=$!
sleep 5
# ГЛОР-01's "Задержка вкл. 1": the panel at 131, its drive group at 8, 24, the entry at 99, 64.
xdotool mousemove 384 144 click --repeat 3 1
xdotool type 120
xdotool key Return
sleep 1.5
shot guide-change.png
# The keys go to the window the pointer clicked last (there is no window manager).
xdotool key ctrl+j
sleep 30
shot journal-laptop-150.png
xdotool key ctrl+j
# Back in the window: a click on the status bar's counters, which do nothing.
xdotool mousemove 100 750 click 1
xdotool key ctrl+m
sleep 5
shot monitor-laptop-150.png
stop
fi

# A desktop screen: the configuration group in sight. "Загрузить" at 8 + 8, 2 + 560 + 65 of
# the window, wherever it stands.
line "--modules 4 --seed 13"
screen 1920x1080
# The dialogs open in the program's folder: an empty one of its own.
mkdir -p "$dir/site"
(cd "$dir/site" && exec "$build/zarvo" --port "$dir/app") & app=$!
sleep 4
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --name '^ZARVO ' | head -1)")"
xdotool mousemove $((X + 64)) $((Y + 638)) click 1
sleep 2
xdotool key ctrl+a
xdotool type --delay 5 "$docs/examples/commissioning-after.dat"
xdotool key Return
sleep 2
shot guide-upload-preview.png
xdotool key Escape
sleep 1
# "Сохранить" at 8 + 8, 2 + 560 + 38.
xdotool mousemove $((X + 64)) $((Y + 611)) click 1
sleep 2
shot guide-save.png
xdotool key Escape
stop

# "Проверка" on the controller whose start sources are modelled: opened, then a start, and the
# outputs seen switching after their delays.
line "--modules 3 --start-sources"
screen 1920x1080
"$build/zarvo" --port "$dir/app" --test "$dir/test.jsonl" & app=$!
sleep 4
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --name '^ZARVO ' | head -1)")"
# Ctrl+T, then "Пуск" (the test window opens over the corner: it is closed again first, the
# start given, and the window opened to watch).
xdotool mousemove $((X + 100)) $((Y + HEIGHT - 10)) click 1
xdotool key ctrl+t
sleep 2
xdotool key Escape
sleep 1
# "Пуск" in the "Команды" group: its middle at 64, 74 of the window.
xdotool mousemove $((X + 64)) $((Y + 74)) click 1
sleep 1
xdotool mousemove $((X + 100)) $((Y + HEIGHT - 10)) click 1
xdotool key ctrl+t
sleep 7
shot guide-test.png
stop
