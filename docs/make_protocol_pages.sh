#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the pages of zarvo-dat's printed documents:
#   docs/protocol-page-1.png, docs/protocol-page-2.png  the first two pages of a commissioning
#       protocol made of the example configurations, a generated journal and the test record
#       of the tests' fixture (zarvo-dat sheet --pdf)
#   docs/sheet-first-page.png  the first page of the configuration sheet of the example left
#       after commissioning (zarvo-dat show --pdf)
# Needs poppler-utils (pdftoppm) and python3.
#   docs/make_protocol_pages.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
docs=$(cd "$(dirname "$0")" && pwd)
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

# The sheet names the file as given and its modification time: the file is shown from a folder
# of its own, with the time the window saved it (the one the README's "show" prints), which a
# checkout does not keep.
cp "$docs/examples/commissioning-after.dat" "$dir/"
touch -d "2026-12-30 07:19:00 UTC" "$dir/commissioning-after.dat"
(cd "$dir" && TZ=UTC "$build/zarvo-dat" show --pdf sheet.pdf commissioning-after.dat)
pdftoppm -f 1 -l 1 -r 80 -png -singlefile "$dir/sheet.pdf" "$docs/sheet-first-page"
echo "saved $docs/sheet-first-page.png"
