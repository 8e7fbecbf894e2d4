#!/usr/bin/env python3
"""Reads a CSV file written for spreadsheets with nothing but the standard library: the
bytes must be CP932 with every line ending in CR LF (the last one too); prints the rows
that Python's csv module reads as JSON ([[field, ...], ...]). Exits 1 with a message on
the first fault."""
import csv
import io
import json
import sys


def main(path, delimiter=","):
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n"):
        sys.exit("the last line does not end in CR LF")
    if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
        sys.exit("a line ends in something other than CR LF")
    text = data.decode("cp932")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, strict=True))
    json.dump(rows, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(*sys.argv[1:])
