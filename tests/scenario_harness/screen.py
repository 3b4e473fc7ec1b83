"""The 80x25 text screen: one character byte and one attribute byte per cell."""
from . import cp437

ROWS = 25
COLUMNS = 80
CELLS = ROWS * COLUMNS


def split_attribute(attr):
    """(foreground 0-15, background 0-7, blinking) of an attribute byte."""
    return attr & 0x0F, (attr >> 4) & 0x07, bool(attr & 0x80)


class Screen:
    """Cells in row order; rows and columns are 1-based in the accessors, as on the menu."""

    def __init__(self, chars, attrs):
        if len(chars) != CELLS or len(attrs) != CELLS:
            raise ValueError("a screen has %d cells" % CELLS)
        self.chars = bytes(chars)
        self.attrs = bytes(attrs)

    @classmethod
    def filled(cls, char=0x20, attr=0x07):
        return cls(bytes([char]) * CELLS, bytes([attr]) * CELLS)

    @classmethod
    def from_rows(cls, text_rows, attr_rows):
        """From the transcript's 25 text rows (Unicode) and 25 attribute rows (hex pairs)."""
        if len(text_rows) != ROWS or len(attr_rows) != ROWS:
            raise ValueError("a screen block has %d text and %d attribute rows" % (ROWS, ROWS))
        chars = bytearray()
        attrs = bytearray()
        for number, (text, hexes) in enumerate(zip(text_rows, attr_rows), 1):
            if len(text) != COLUMNS:
                raise ValueError("text row %d has %d characters" % (number, len(text)))
            chars += bytes(cp437.to_byte(c) for c in text)
            digits = "".join(hexes.split())
            if len(digits) != 2 * COLUMNS:
                raise ValueError("attribute row %d has %d hex digits" % (number, len(digits)))
            attrs += bytes.fromhex(digits)
        return cls(chars, attrs)

    def index(self, row, column):
        return (row - 1) * COLUMNS + (column - 1)

    def char(self, row, column):
        return self.chars[self.index(row, column)]

    def attr(self, row, column):
        return self.attrs[self.index(row, column)]

    def with_text(self, row, column, text, attr):
        """A copy with `text` (bytes) written from (row, column) on in one attribute."""
        chars = bytearray(self.chars)
        attrs = bytearray(self.attrs)
        start = self.index(row, column)
        chars[start:start + len(text)] = text
        attrs[start:start + len(text)] = bytes([attr]) * len(text)
        return Screen(chars, attrs)

    def text_row(self, row):
        start = self.index(row, 1)
        return "".join(cp437.TO_UNICODE[b] for b in self.chars[start:start + COLUMNS])

    def video_memory(self):
        """The 4000 bytes of B800:0000 that show this screen."""
        out = bytearray()
        for char, attr in zip(self.chars, self.attrs):
            out += bytes((char, attr))
        return bytes(out)

    def __eq__(self, other):
        return isinstance(other, Screen) and (self.chars, self.attrs) == (other.chars, other.attrs)

    def __repr__(self):
        return "Screen(\n%s)" % "\n".join(self.text_row(r) for r in range(1, ROWS + 1))
