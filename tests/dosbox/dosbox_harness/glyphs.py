"""The glyph table, learned at test time from a screen of known characters and colours.

The harness shows every character twice, in two different colour pairs, and reads each
glyph's 8x16 bitmap back from a screenshot; nothing of the emulator's font is kept.
"""
from scenario_harness.screen import CELLS, Screen

from . import png
from .cells import OUTSIDE_CURSOR, cell_blocks, mask_of

_FIRST_COPY = 0          # character c in cell c (rows 1-4)
_SECOND_COPY = 6 * 80    # and again in cell 480 + c (rows 7-10)


class GlyphError(Exception):
    pass


def _first_colours(c):
    fg, bg = c % 16, (c // 16) % 8
    return (fg ^ 8 if fg == bg else fg), bg


def _second_colours(c):
    fg, bg = 15 - (c // 8) % 16, c % 8
    return (fg ^ 8 if fg == bg else fg), bg


def reference_screen():
    """Every character in two known colour pairs; all other cells blank, grey on black."""
    chars = bytearray(b"\x20" * CELLS)
    attrs = bytearray(b"\x07" * CELLS)
    for c in range(256):
        for start, colours in ((_FIRST_COPY, _first_colours), (_SECOND_COPY, _second_colours)):
            fg, bg = colours(c)
            chars[start + c] = c
            attrs[start + c] = bg << 4 | fg
    return Screen(chars, attrs)


class GlyphTable:
    """The bitmap of each character (bit i = pixel i is foreground) and the reverse lookup."""

    def __init__(self, masks):
        self.masks = list(masks)
        self._by_mask = {}
        self._by_outside_cursor = {}
        for c, mask in enumerate(self.masks):
            self._by_mask.setdefault(mask, set()).add(c)
            self._by_outside_cursor.setdefault(mask & OUTSIDE_CURSOR, set()).add(c)

    def chars_with(self, mask):
        """The characters whose glyph is exactly this bitmap."""
        return frozenset(self._by_mask.get(mask, ()))

    def chars_outside_cursor(self, mask):
        """The characters whose glyph matches this bitmap outside the cursor lines."""
        return frozenset(self._by_outside_cursor.get(mask & OUTSIDE_CURSOR, ()))

    @classmethod
    def learn(cls, screenshot_path):
        """Reads the glyphs from a screenshot of reference_screen()."""
        blocks = cell_blocks(*png.read_indexed(screenshot_path))
        masks = []
        for c in range(256):
            seen = []
            for start, colours in ((_FIRST_COPY, _first_colours), (_SECOND_COPY, _second_colours)):
                fg, bg = colours(c)
                block = blocks[start + c]
                stray = set(block) - {fg, bg}
                if stray:
                    raise GlyphError("character %02Xh in %d on %d shows palette indices %s"
                                     % (c, fg, bg, sorted(stray)))
                seen.append(mask_of(block, fg))
            if seen[0] != seen[1]:
                raise GlyphError("character %02Xh looks different in its two colour pairs" % c)
            masks.append(seen[0])
        for index, block in enumerate(blocks):
            is_reference = (_FIRST_COPY <= index < _FIRST_COPY + 256
                            or _SECOND_COPY <= index < _SECOND_COPY + 256)
            if not is_reference and set(block) != {0}:
                raise GlyphError("cell %d of the reference screen is not blank black" % index)
        return cls(masks)

