"""Comparing an expected screen (from the headless transcript) with a decoded screenshot.

Only what the pixels can show is compared: characters that look alike are equal, a cell
whose colours are equal is compared by its colour alone, a blinking cell may show its
background only, and one cell may carry the cursor over its lines 13-14.
"""
from scenario_harness.compare import CellDifference
from scenario_harness.screen import COLUMNS, ROWS, split_attribute

from .decode import ALL_CHARS


def _fits(reading, char, fg, bg):
    """(text fits, colours fit) of one reading against the expected cell."""
    if reading.chars == ALL_CHARS:  # no glyph to see: only equal colours explain that
        text = fg == bg
    else:
        text = char in reading.chars
    colours = reading.fg in (None, fg) and reading.bg in (None, bg)
    return text, colours


def compare(expected, decoded):
    """The cells of `decoded` that cannot show what `expected` holds, in row order."""
    differences = []
    cursor_cells = []
    for row in range(1, ROWS + 1):
        for column in range(1, COLUMNS + 1):
            char, attr = expected.char(row, column), expected.attr(row, column)
            fg, bg, blinking = split_attribute(attr)
            cell = decoded.cell(row, column)
            if blinking and cell.uniform_colour == bg:
                continue  # the blink phase that shows the background only
            fits = [(r, _fits(r, char, fg, bg)) for r in cell.readings]
            if any(f == (True, True) for r, f in fits if not r.cursor):
                continue
            under_cursor = any(f == (True, True) for _, f in fits)
            # the reading that comes closest says what differs
            text, colours = max((f for _, f in fits), key=sum, default=(False, False))
            difference = CellDifference(row, column, char, attr, cell.describe(),
                                        text_differs=not text, attribute_differs=not colours)
            (cursor_cells if under_cursor else differences).append(difference)
    if len(cursor_cells) > 1:  # there is only one cursor
        differences = sorted(differences + cursor_cells, key=lambda d: (d.row, d.column))
    return differences
