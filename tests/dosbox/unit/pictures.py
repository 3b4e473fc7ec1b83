"""Test helpers: paletted PNG files written the way a screenshot is, and text screens
rendered with a given glyph table."""
import struct
import zlib

from scenario_harness.screen import COLUMNS, ROWS, split_attribute


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def _filtered(line, previous, kind):
    """Applies PNG row filter `kind` (0-4) to one line of one-byte pixels."""
    out = bytearray([kind])
    for x, value in enumerate(line):
        left = line[x - 1] if x else 0
        up = previous[x]
        upper_left = previous[x - 1] if x else 0
        if kind == 0:
            predictor = 0
        elif kind == 1:
            predictor = left
        elif kind == 2:
            predictor = up
        elif kind == 3:
            predictor = (left + up) >> 1
        else:
            p = left + up - upper_left
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
            predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else upper_left)
        out.append((value - predictor) & 0xFF)
    return bytes(out)


def write_png(path, rows, filters=(0,)):
    """Writes an 8-bit paletted PNG; row y uses filter filters[y % len(filters)]."""
    width, height = len(rows[0]), len(rows)
    raw = bytearray()
    previous = bytes(width)
    for y, line in enumerate(rows):
        raw += _filtered(bytes(line), previous, filters[y % len(filters)])
        previous = bytes(line)
    palette = bytes(v for i in range(256) for v in (i, i, i))
    data = (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + _chunk(b"PLTE", palette)
            + _chunk(b"IDAT", zlib.compress(bytes(raw)))
            + _chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def render(screen, masks, blink_off=False, cursor=None):
    """The 640x400 pixel rows showing `screen` with glyph bitmaps `masks` (bit i = pixel i of
    the 8x16 cell). blink_off shows blinking cells as background only; cursor = (row, column)
    draws the cursor lines 13-14 there."""
    rows = [bytearray(COLUMNS * 8) for _ in range(ROWS * 16)]
    for index, (char, attr) in enumerate(zip(screen.chars, screen.attrs)):
        fg, bg, blinking = split_attribute(attr)
        row, column = divmod(index, COLUMNS)
        mask = 0 if blinking and blink_off else masks[char]
        for i in range(128):
            y, x = divmod(i, 8)
            on = mask >> i & 1 or (cursor == (row + 1, column + 1) and y in (13, 14))
            rows[row * 16 + y][column * 8 + x] = fg if on else bg
    return rows
