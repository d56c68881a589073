#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws docs/protocol-page-1.png and docs/protocol-page-2.png: the first two pages of a
# commissioning protocol made of the example configurations, a generated journal and the test
# record of the tests' fixture. Needs poppler-utils (pdftoppm) and python3.
#   docs/make_protocol_pages.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
docs=$(dirname "$0")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$docs/../bench/make_journal.py" 400 "$dir/journal.csv"
"$build/zarvo-dat" sheet --found "$docs/examples/commissioning-before.dat" \
  --left "$docs/examples/commissioning-after.dat" --journal "$dir/journal.csv" \
  --test "$docs/../tests/dat/fixtures/functional-test.jsonl" --number "17/2025" \
  --site "Склад №2, корпус Б" --object "Противодымная вентиляция" --serial "0412-118" \
  --engineer "Иванов И. И." --witness "Петров П. П." --issued 17.03.2025 \
  --pdf "$dir/protocol.pdf"
for page in 1 2; do
  pdftoppm -f "$page" -l "$page" -r 70 -png -singlefile "$dir/protocol.pdf" \
    "$docs/protocol-page-$page"
  echo "saved $docs/protocol-page-$page.png"
done
