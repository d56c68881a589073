#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where an idle window's time per poll goes: the window polls zarvo-sim over a socat pty pair
# (replies in one piece), on a private Xvfb, with a steady image, the monitor closed and no
# trace; perf samples it for SECONDS (default 120) and the samples are put into groups of
# functions by the frames on their stacks (the first group that matches, in the order below).
# The pool threads the toolkit ends meanwhile are left out, as scripts/bench leaves them out.
# With `monitor`, "Монитор обмена" is opened first (Ctrl+M) and takes in the rows as they come.
#   bench/idle_profile.sh [BUILD_DIR] [SECONDS] [monitor]
# Needs perf, socat and xvfb; a build with symbols (RelWithDebInfo) gives the clearest stacks.
set -euo pipefail
build="${1:-build}"
seconds="${2:-120}"
monitor="${3:-}"
tmp="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
display=":$(head -n 1 "$tmp/display")"

socat "pty,raw,echo=0,link=$tmp/near" "pty,raw,echo=0,link=$tmp/far" &
pids+=($!)
for _ in $(seq 100); do [ -e "$tmp/near" ] && [ -e "$tmp/far" ] && break; sleep 0.02; done
"$build/zarvo-sim" --log "$tmp/sim.log" "$tmp/far" >/dev/null 2>&1 &
pids+=($!)
sleep 0.3
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/zarvo" --port "$tmp/near" >/dev/null 2>&1 &
window=$!
pids+=($window)
sleep 3
if [ "$monitor" = monitor ]; then
  wid=$(DISPLAY="$display" xdotool search --onlyvisible --pid "$window" 2>/dev/null | head -n 1)
  DISPLAY="$display" xdotool windowfocus --sync "$wid" key ctrl+m
  sleep 1
  DISPLAY="$display" xdotool search --onlyvisible --pid "$window" --name "Монитор обмена" \
    >/dev/null || { echo "bench/idle_profile.sh: the monitor did not open" >&2; exit 1; }
fi
polls0=$(wc -l <"$tmp/sim.log")
perf record -q -F 15000 --call-graph dwarf,16384 -o "$tmp/perf.data" -p "$window" \
  -- sleep "$seconds" >/dev/null 2>&1
polls=$(($(wc -l <"$tmp/sim.log") - polls0))
perf script -i "$tmp/perf.data" -F comm,period,ip,sym 2>/dev/null >"$tmp/samples"

echo "bench/idle_profile.sh $build $seconds${monitor:+ $monitor}: $polls polls"
python3 - "$tmp/samples" "$polls" <<'EOF'
import collections, re, sys

GROUPS = [
    ("painting the status bar's labels and the bar", r"NumberLabel::paintEvent|QLabel::paintEvent|QStatusBar::paintEvent|QFrame::paintEvent"),
    ("painting the tables' scroll bars", r"BandedScrollBar|QScrollBar::paintEvent"),
    ("monitor: the new rows, their texts and the table", r"TrafficDelegate|TrafficView|QTableView|QHeaderView|TrafficMonitor|TrafficModel"),
    ("painting: repaint manager, backing store, flush and sync with X",
     r"QWidgetRepaintManager|QBackingStore|QXcbBackingStore|syncBackingStore|drawWidget|QXcbConnection::sync|QXcbWindow"),
    ("journal: time stamp per accepted read", r"JournalObserver|zarvo::Journal"),
    ("diagnostics: counts and lines per exchange", r"zarvo::Diagnostics"),
    ("status bar: counting and new texts", r"LinkStatusBar|ExchangeCounts"),
    ("display: window view, refresh throttle, ShowImage", r"FieldBindings|WindowView|RefreshThrottle|TrafficMonitor"),
    ("serial port: read, write, notifiers", r"zarvo::SerialPort|zarvo::SerialLine|QSerialPort|QSocketNotifier"),
    ("exchange cycle: evaluation, frames, CRC, clock", r"zarvo::Exchange|ExchangeClock|zarvo::classify|zarvo::crc"),
    ("event loop: poll, timer and event dispatch", r"g_main_context|QEventDispatcher|QTimerInfoList|QCoreApplication|QEventLoop"),
]
OTHER = "other (allocator, stacks perf could not unwind)"
XCB = "X event reader thread (QXcbEventQueue)"

ns = collections.Counter()
total = 0

def add(comm, period, frames):
    global total
    if not frames or comm.startswith("Thread"):  # a pool thread
        return
    if comm == "QXcbEventQueue":
        group = XCB
    else:
        stack = "\n".join(frames)
        group = next((name for name, pattern in GROUPS if re.search(pattern, stack)), OTHER)
    ns[group] += period
    total += period

comm, period, frames = None, 0, []
with open(sys.argv[1], errors="replace") as samples:
    for line in samples:
        if not line.strip():
            if comm is not None:
                add(comm, period, frames)
            comm, frames = None, []
        elif not line[0].isspace():
            head = line.split()
            comm, period = " ".join(head[:-1]), int(head[-1])
        else:
            frames.append(line.strip())
if comm is not None:
    add(comm, period, frames)

polls = max(int(sys.argv[2]), 1)
print(f"{total / 1e6 / polls:.3f} ms CPU per poll (perf's cpu-clock)")
print(f"| share | ms per poll | group |")
print(f"|---:|---:|---|")
for group, value in ns.most_common():
    print(f"| {100 * value / total:.1f} % | {value / 1e6 / polls:.3f} | {group} |")
EOF
