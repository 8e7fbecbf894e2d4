#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: a few small well-formed result files."""
import os
import struct
import sys

def long(v): return struct.pack('<i', v)
def double(v): return struct.pack('<d', v)
def text(s):
    b = s.encode('cp932')
    return long(len(b)) + b

def result(title, items, xy, elements, steps, signature=b'QVD10'):
    """items: (name, group, flags); steps: (time, name, states, blocks)."""
    out = signature + long(100) + text(title) + long(len(items))
    for name, group, flags in items:
        out += text(name) + long(group) + long(flags)
    out += long(len(xy)) + long(len(elements))
    for x, y in xy:
        out += double(x) + double(y)
    for nodes in elements:
        out += long(len(nodes)) + b''.join(long(n) for n in nodes)
    out += long(0) * 4
    for time, name, states, blocks in steps:
        out += double(time) + text(name) + b''.join(long(s) for s in states)
        for values in blocks:
            out += long(len(values)) + b''.join(double(v) for v in values)
    return out

def seeds():
    yield 'worked-example', result('demo', [('', 0, 0)], [(0, 0), (1, 0), (0, 1)],
                                   [[1, 2, 3]], [(1.0, 'first', [0], [[5.0]]),
                                                 (2.0, '', [-1], [[]])])
    # Two quadrilaterals and a triangle, displacements, an element item of group 1.
    xy = [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1), (1, 2)]
    elements = [[1, 2, 5, 4], [2, 3, 6, 5], [4, 5, 7]]
    items = [('変位 X', -1, 1), ('変位 Y', -1, 2), ('ミーゼス応力', -1, 0), ('', 1, 3)]
    steps = []
    for k, states in enumerate([[0, 1, 1], [1, 1, 0], [-1, 1, 1]]):
        nodal = [[0.1 * k * n for n in range(7)] for _ in range(3)]
        element = [float(e) for e, s in enumerate(states) if s == 1]
        steps.append((0.5 * k, 'step %d' % k if k != 1 else '', states, nodal + [element]))
    yield 'mixed-mesh', result('mesh', items, xy, elements, steps)
    # Line elements only, out-of-range node numbers, no steps; lower-case signature.
    yield 'lines-no-steps', result('', [('a', -1, 0)], [(0, 0), (1, 1), (2, 0)],
                                   [[1, 2], [2, 3], [3, 0], [9]], [], signature=b'qvd10')
    # A non-manifold side: three triangles on nodes 1-2, and a 2-node element on it.
    yield 'non-manifold', result('nm', [('v', -1, 0), ('e', 0, 0)],
                                 [(0, 0), (1, 0), (0, 1), (0, -1), (1, 1)],
                                 [[1, 2, 3], [2, 1, 4], [1, 2, 5], [1, 2]],
                                 [(0.0, '', [0, 0, 0, 0], [[1, 2, 3, 4, 5], [1, 2, 3, 4]]),
                                  (1e-3, '', [0, -1, 0, 0], [[5, 4, 3, 2, 1], [7, 8]])])

def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'corpus')
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(folder, name + '.qvd'), 'wb') as f:
            f.write(data)

if __name__ == '__main__':
    main()
