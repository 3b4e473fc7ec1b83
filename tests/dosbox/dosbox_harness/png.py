"""Reading the 8-bit paletted PNG files that DOSBox writes as screenshots."""
import struct
import zlib

_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PngError(Exception):
    pass


def _chunks(data):
    if not data.startswith(_SIGNATURE):
        raise PngError("not a PNG file")
    pos = len(_SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, width, height):
    """Undoes the per-row filters of a one-byte-per-pixel image."""
    rows = []
    previous = bytearray(width)
    stride = width + 1
    for y in range(height):
        kind = raw[y * stride]
        line = bytearray(raw[y * stride + 1:(y + 1) * stride])
        if kind == 1:
            for x in range(1, width):
                line[x] = (line[x] + line[x - 1]) & 0xFF
        elif kind == 2:
            for x in range(width):
                line[x] = (line[x] + previous[x]) & 0xFF
        elif kind == 3:
            for x in range(width):
                left = line[x - 1] if x else 0
                line[x] = (line[x] + ((left + previous[x]) >> 1)) & 0xFF
        elif kind == 4:
            for x in range(width):
                left = line[x - 1] if x else 0
                upper_left = previous[x - 1] if x else 0
                line[x] = (line[x] + _paeth(left, previous[x], upper_left)) & 0xFF
        elif kind != 0:
            raise PngError("unknown row filter %d" % kind)
        rows.append(bytes(line))
        previous = line
    return rows


def read_indexed(path):
    """Returns (width, height, rows): rows[y][x] is the palette index of the pixel."""
    with open(path, "rb") as f:
        data = f.read()
    header = None
    compressed = bytearray()
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        raise PngError("no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type != 3 or interlace != 0:
        raise PngError("expected an 8-bit paletted, non-interlaced image, got depth %d type %d"
                       % (depth, colour_type))
    raw = zlib.decompress(bytes(compressed))
    if len(raw) != (width + 1) * height:
        raise PngError("image data has %d bytes, expected %d" % (len(raw), (width + 1) * height))
    return width, height, _unfilter(raw, width, height)
