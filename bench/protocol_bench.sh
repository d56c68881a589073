#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The commissioning protocol of a long day: the wall time and the peak memory (maximum RSS) of
# `zarvo-dat sheet` on generated journals, a day's protocol without the appendix and the
# journal appendix at three lengths, to show that both grow with the pages.
#   bench/protocol_bench.sh [--write] [BUILD_DIR]     (BUILD_DIR: build-release by default)
# --write puts the table into docs/performance.md, in place of its section "The protocol of a
# long day" (scripts/bench keeps that section when it rewrites the rest).
set -euo pipefail
cd "$(dirname "$0")/.."
write=0
if [ "${1:-}" = "--write" ]; then write=1; shift; fi
build=${1:-build-release}
[ -f "$build/build.ninja" ] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j 4 --target zarvo-dat >/dev/null
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
found=docs/examples/commissioning-before.dat
left=docs/examples/commissioning-after.dat
record=tests/dat/fixtures/functional-test.jsonl

# One row: what, entries, pages, seconds, MB.
measure() {
  local what=$1 entries=$2 out=$3
  shift 3
  /usr/bin/time -f '%e %M' -o "$dir/time" "$build/zarvo-dat" sheet --found "$found" \
    --left "$left" --journal "$dir/j$entries.csv" --number 1 "$@" >"$dir/stdout"
  local pages=—
  [ -f "$out" ] && pages=$(pdfinfo "$out" | awk '/^Pages:/ { print $2 }')
  read -r seconds kb <"$dir/time"
  printf '| %s | %s | %s | %s | %d |\n' "$what" "$entries" "$pages" "$seconds" $((kb / 1024))
}

for n in 17500 10000 30000 100000; do bench/make_journal.py "$n" "$dir/j$n.csv"; done
rows=(
  "$(measure "PDF, a day's protocol with its test record, no appendix" 17500 "$dir/day.pdf" \
    --test "$record" --pdf "$dir/day.pdf")"
)
for n in 10000 30000 100000; do
  rows+=("$(measure "PDF with the journal appendix" "$n" "$dir/a$n.pdf" --journal-appendix \
    --pdf "$dir/a$n.pdf")")
done
rows+=("$(measure "text with the journal appendix" 100000 "$dir/none" --journal-appendix)")
rows+=("$(measure "HTML with the journal appendix" 100000 "$dir/none" --journal-appendix \
  --format html)")

section() {
  cat <<EOF
## The protocol of a long day

Written by \`bench/protocol_bench.sh --write $build\`, $(date -u +%Y-%m-%d), commit
$(git rev-parse --short HEAD), on $(nproc) cores; wall time and peak memory (maximum RSS) from
\`/usr/bin/time\`, one run each. The journals come from \`bench/make_journal.py\` (a busy
controller's day: inputs and outputs of nine modules, now and then a write or a command); a
day is about 17,500 entries. Goals: a 100,000-entry appendix within 30 s and 300 MB, a day's
protocol without the appendix within 3 s.

| Protocol | Journal entries | Pages | Seconds | MB |
|---|---|---|---|---|
EOF
  printf '%s\n' "${rows[@]}"
}

section
if [ "$write" = 1 ]; then
  report=docs/performance.md
  kept=$(sed '/^## The protocol of a long day/,$d' "$report")
  { printf '%s\n\n' "$kept"; section; } >"$report.new"
  mv "$report.new" "$report"
  echo "written to $report" >&2
fi
