"""Reading a screenshot back as cells: what each cell's pixels allow it to be.

A cell is read as one or more readings, each a set of characters with a foreground and a
background colour, None where the pixels cannot tell it: a blank shows no foreground, a
full block no background, and a cell whose colours are equal shows neither character nor
foreground. Glyphs that are each other's inverse give two readings with swapped colours.
"""
from dataclasses import dataclass

from scenario_harness import cp437
from scenario_harness.screen import COLUMNS

from . import png
from .cells import CURSOR_BITS, FULL, OUTSIDE_CURSOR, cell_blocks, mask_of

ALL_CHARS = frozenset(range(256))


@dataclass(frozen=True)
class Reading:
    chars: frozenset
    fg: object = None   # palette index, or None when the pixels do not show it
    bg: object = None
    cursor: bool = False  # read with the cursor lines left out: they show the foreground


class DecodedCell:
    def __init__(self, block, glyphs):
        self.colours = frozenset(block)
        self.readings = tuple(r for r in _readings(block, glyphs) if r.chars)

    @property
    def uniform_colour(self):
        """The one colour of a cell without any visible glyph pixel, else None."""
        return next(iter(self.colours)) if len(self.colours) == 1 else None

    def describe(self):
        plain = [r for r in self.readings if not r.cursor] or list(self.readings)
        if not plain:
            return "unreadable (colours %s)" % sorted(self.colours)
        r = plain[0]
        if r.chars == ALL_CHARS:
            return "all colour %d" % r.fg
        char = 0x20 if 0x20 in r.chars else min(r.chars)
        fg = "?" if r.fg is None else r.fg
        bg = "?" if r.bg is None else r.bg
        return "%r %s on %s%s" % (cp437.TO_UNICODE[char], fg, bg, " (cursor)" if r.cursor else "")


class DecodedScreen:
    def __init__(self, cells):
        self.cells = cells

    def cell(self, row, column):
        return self.cells[(row - 1) * COLUMNS + (column - 1)]


def decode_screenshot(path, glyphs):
    blocks = cell_blocks(*png.read_indexed(path))
    return DecodedScreen([DecodedCell(block, glyphs) for block in blocks])


def _readings(block, glyphs):
    colours = sorted(set(block))
    if len(colours) == 1:
        (c,) = colours
        yield Reading(glyphs.chars_with(0), None, c)
        yield Reading(glyphs.chars_with(FULL), c, None)
        yield Reading(ALL_CHARS, c, c)
    elif len(colours) == 2:
        a, b = colours
        mask_a = mask_of(block, a)
        yield Reading(glyphs.chars_with(mask_a), a, b)
        yield Reading(glyphs.chars_with(FULL & ~mask_a), b, a)
    yield from _cursor_readings(block, glyphs)


def _cursor_readings(block, glyphs):
    """Readings of a cell with the cursor on it: its lines are all in the foreground."""
    under_cursor = {p for i, p in enumerate(block) if CURSOR_BITS >> i & 1}
    if len(under_cursor) != 1:
        return
    (fg,) = under_cursor
    outside = {p for i, p in enumerate(block) if OUTSIDE_CURSOR >> i & 1}
    fg_mask = mask_of(block, fg) & OUTSIDE_CURSOR
    others = outside - {fg}
    if len(others) == 1:
        (bg,) = others
        yield Reading(glyphs.chars_outside_cursor(fg_mask), fg, bg, cursor=True)
