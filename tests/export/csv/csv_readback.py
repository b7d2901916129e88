#!/usr/bin/env python3
"""Reads a CSV file written by the exports with Python's csv module and the
given separator (semicolon, comma or tab), code page 1252, and prints every
row in code page 1252 with its cells joined by \\x1f, one row a line."""
import csv
import sys

SEPARATORS = {"semicolon": ";", "comma": ",", "tab": "\t"}


def main():
    separator = SEPARATORS[sys.argv[1]]
    with open(sys.argv[2], newline="", encoding="cp1252") as f:
        data = f.read()
    if data and not data.endswith("\r\n"):
        print("last line without CR LF", file=sys.stderr)
        return 1
    out = sys.stdout.buffer
    for row in csv.reader(data.splitlines(True), delimiter=separator, strict=True):
        out.write(("\x1f".join(row) + "\n").encode("cp1252"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
