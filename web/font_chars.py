#!/usr/bin/env python3
"""Prints every character the game can show, for the browser build's font subset.

Reads every JSON file under the content folders given (their strings, keys
included, escapes decoded) and every C++ source under the source folders (their
characters as written, \\u and \\U escapes decoded), and adds printable ASCII and
the replacement character, so a text made at run time from digits, letters and any
of the game's own words is covered without a hand-kept list.

    font_chars.py --content content --sources src --sources web > chars.txt
"""
import argparse
import json
import pathlib
import re
import sys


def json_strings(value, out):
    if isinstance(value, str):
        out.add(value)
    elif isinstance(value, dict):
        for k, v in value.items():
            out.add(k)
            json_strings(v, out)
    elif isinstance(value, list):
        for v in value:
            json_strings(v, out)


ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", action="append", default=[])
    ap.add_argument("--sources", action="append", default=[])
    args = ap.parse_args()
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.add("\uFFFD")
    for root in args.content:
        for path in sorted(pathlib.Path(root).rglob("*.json")):
            strings = set()
            try:
                json_strings(json.loads(path.read_text(encoding="utf-8")), strings)
            except (ValueError, UnicodeDecodeError) as e:
                sys.exit(f"font_chars: {path}: {e}")
            for s in strings:
                chars.update(s)
    for root in args.sources:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if path.suffix not in (".cpp", ".h", ".html"):
                continue
            text = path.read_text(encoding="utf-8")
            chars.update(text)
            for m in ESCAPE.finditer(text):
                chars.add(chr(int(m.group(1) or m.group(2), 16)))
    printable = sorted(c for c in chars if c.isprintable() or c == "\u3000")
    sys.stdout.write("".join(printable) + "\n")


if __name__ == "__main__":
    main()
