"""Screenshots of the end-to-end scripts: binary PPM files of 8 bits a channel."""
import sys


def read_ppm(path):
    """Returns width, height and the pixels as (red, green, blue) tuples, row by row."""
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit(f"{path}: not a PPM file of 8 bits a channel")
    width, height = int(fields[1]), int(fields[2])
    raw = data[pos + 1:pos + 1 + width * height * 3]
    return width, height, [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]
