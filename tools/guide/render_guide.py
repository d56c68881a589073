#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Renders the user guide (Markdown) to one HTML page with Debian's python3-markdown.

    render_guide.py GUIDE.md OUT.html
"""
import sys

import markdown

STYLE = """
body { font-family: 'Liberation Sans', Arial, sans-serif; max-width: 60em; margin: 1em auto;
       padding: 0 1em; line-height: 1.45; }
table { border-collapse: collapse; margin: 0.5em 0; }
td, th { border: 1px solid #999; padding: 0.2em 0.5em; vertical-align: top; text-align: left; }
th { background: #eee; }
code, pre { background: #f4f4f4; }
pre { padding: 0.5em; overflow-x: auto; }
img { max-width: 100%; border: 1px solid #ccc; }
"""


def main(source, target):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    title = text.splitlines()[0].lstrip("# ").strip()
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"])
    page = ('<!DOCTYPE html>\n<html lang="ru"><head><meta charset="utf-8">'
            f"<title>{title}</title><style>{STYLE}</style></head><body>\n{body}\n"
            "</body></html>\n")
    with open(target, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
