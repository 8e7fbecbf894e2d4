#!/usr/bin/env python3
"""Reads a property file (CP932 XML, CR LF lines) with Python's standard library only and
prints what it found as JSON, so the tests can check it against an independent reader.

  read_property_file.py <file>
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


if __name__ == '__main__':
    json.dump(read_property(sys.argv[1]), sys.stdout, ensure_ascii=False)
