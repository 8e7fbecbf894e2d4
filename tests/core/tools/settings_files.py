#!/usr/bin/env python3
"""Reads the files the settings code writes with Python's standard library only and
prints what it found as JSON, so the tests can check them against an independent reader.

  settings_files.py property <file>   the property file (CP932 XML, CR LF lines)
  settings_files.py hive <file>       the settings hive (.reg export syntax, UTF-8)
"""
import json
import re
import sys
import xml.etree.ElementTree as ET


def read_property(path):
    raw = open(path, 'rb').read()
    text = raw.decode('cp932')
    lines = raw.split(b'\r\n')
    if lines[-1] != b'' or any(b'\n' in l or b'\r' in l for l in lines):
        raise SystemExit('lines must end in CR LF, the last one included')
    decl = re.match(r'<\?xml version="1\.0" encoding="([^"]+)" \?>\r\n', text)
    if not decl:
        raise SystemExit('bad declaration')
    root = ET.fromstring(text[decl.end():])
    if root.tag != 'QVDPROPERTY':
        raise SystemExit('bad root ' + root.tag)
    items = []
    for s in root.find('vector/items'):
        if s.tag != 'itemset':
            raise SystemExit('bad item set ' + s.tag)
        items.append({'name': s.findtext('name'), 'horz': s.findtext('horz'),
                      'vert': s.findtext('vert'), 'default': s.get('default')})
    values = root.find('contour/values')
    return {
        'encoding': decl.group(1),
        'crlf': True,
        'children': [c.tag for c in root],
        'items': items,
        'contour': {c.tag: c.text for c in values},
    }


VALUE = re.compile(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$')


def parse_data(data):
    if data.startswith('"'):
        m = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', data)
        if not m:
            raise SystemExit('bad string ' + data)
        return 'sz', re.sub(r'\\(.)', r'\1', m.group(1))
    if data.startswith('dword:'):
        digits = data[6:]
        if not re.fullmatch(r'[0-9a-f]{8}', digits):
            raise SystemExit('bad dword ' + data)
        return 'dword', int(digits, 16)
    m = re.fullmatch(r'hex(?:\(([0-9a-f]+)\))?:([0-9a-f,]*)', data)
    if not m:
        raise SystemExit('bad data ' + data)
    kind = {None: 'binary', '0': 'none', '2': 'expand_sz', '7': 'multi_sz', '3': 'binary',
            '4': 'dword', '5': 'dword_be', '6': 'link'}.get(m.group(1), 'type' + str(m.group(1)))
    return kind, [int(b, 16) for b in m.group(2).split(',') if b]


def read_hive(path):
    text = open(path, encoding='utf-8').read()
    text = re.sub(r'\\\r?\n[ \t]*', '', text)
    lines = [l.strip() for l in text.splitlines()]
    if not lines or not lines[0].startswith('Windows Registry Editor Version'):
        raise SystemExit('missing header')
    keys = {}
    current = None
    for line in lines[1:]:
        if not line or line.startswith(';'):
            continue
        if line.startswith('[') and line.endswith(']'):
            current = keys.setdefault(line[1:-1], {'order': [], 'values': {}})
            continue
        m = VALUE.match(line)
        if not m or current is None:
            raise SystemExit('bad line ' + line)
        name = '' if m.group(1) == '@' else re.sub(r'\\(.)', r'\1', m.group(1)[1:-1])
        kind, value = parse_data(m.group(2).strip())
        current['order'].append(name)
        current['values'][name] = {'type': kind, 'value': value}
    return {'keys': keys}


if __name__ == '__main__':
    mode, path = sys.argv[1], sys.argv[2]
    result = read_property(path) if mode == 'property' else read_hive(path)
    json.dump(result, sys.stdout, ensure_ascii=False)
