#!/usr/bin/env python3
"""Reads a hive file with nothing but the standard library: checks the header line, the
section syntax and that every value line parses, then prints the values as JSON
({section: [[name, kind, value], ...]}). Exits 1 with a message on the first fault."""
import json
import re
import sys

HEADER = "Windows Registry Editor Version 5.00"
SECTION = re.compile(r"^\[(HKEY_CURRENT_USER(?:\\[^\\]+)*)\]$")
QUOTED = r'"(?:[^"\\]|\\.)*"'
VALUE = re.compile(r"^(@|" + QUOTED + r")=(" + QUOTED + r"|dword:[0-9a-f]{8}|hex(?:\([0-9a-f]+\))?:(?:[0-9a-f]{2}(?:,[0-9a-f]{2})*)?)$")


def unquote(text):
    return re.sub(r"\\(.)", r"\1", text[1:-1])


def logical_lines(text):
    lines, joined = [], None
    for number, line in enumerate(text.split("\n"), 1):
        if joined is not None:
            line = joined[1] + line.lstrip()
            number = joined[0]
        if line.endswith("\\"):
            joined = (number, line[:-1])
            continue
        joined = None
        lines.append((number, line))
    return lines


def main(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = logical_lines(text)
    if len(lines) < 2 or lines[0][1] != HEADER or lines[1][1] != "":
        sys.exit("header line or the blank line after it is missing")
    sections, current = {}, None
    for number, line in lines[2:]:
        if not line:
            continue
        m = SECTION.match(line)
        if m:
            current = sections.setdefault(m.group(1), [])
            continue
        m = VALUE.match(line)
        if not m or current is None:
            sys.exit(f"line {number} does not parse: {line!r}")
        name = "" if m.group(1) == "@" else unquote(m.group(1))
        data = m.group(2)
        if data.startswith('"'):
            current.append([name, "sz", unquote(data)])
        elif data.startswith("dword:"):
            current.append([name, "dword", int(data[6:], 16)])
        else:
            kind, _, hexes = data.partition(":")
            raw = bytes(int(h, 16) for h in hexes.split(",")) if hexes else b""
            value = raw.decode("utf-16-le") if kind in ("hex(2)", "hex(7)") else list(raw)
            current.append([name, kind, value])
    print(json.dumps(sections, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
