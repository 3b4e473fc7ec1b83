"""Cutting a 640x400 text-mode screenshot into the 8x16 pixel blocks of its cells."""
from scenario_harness.screen import COLUMNS, ROWS

CELL_WIDTH = 8
CELL_HEIGHT = 16
PIXELS = CELL_WIDTH * CELL_HEIGHT
FULL = (1 << PIXELS) - 1
# The text cursor is drawn over these pixel rows of its cell.
CURSOR_LINES = (13, 14)
CURSOR_BITS = sum(((1 << CELL_WIDTH) - 1) << (line * CELL_WIDTH) for line in CURSOR_LINES)
OUTSIDE_CURSOR = FULL & ~CURSOR_BITS


def cell_blocks(width, height, rows):
    """The 2000 cells in row order, each as 128 palette indices (line by line)."""
    if (width, height) != (COLUMNS * CELL_WIDTH, ROWS * CELL_HEIGHT):
        raise ValueError("expected a %dx%d screenshot, got %dx%d"
                         % (COLUMNS * CELL_WIDTH, ROWS * CELL_HEIGHT, width, height))
    blocks = []
    for row in range(ROWS):
        lines = rows[row * CELL_HEIGHT:(row + 1) * CELL_HEIGHT]
        for column in range(COLUMNS):
            left = column * CELL_WIDTH
            blocks.append(b"".join(line[left:left + CELL_WIDTH] for line in lines))
    return blocks


def mask_of(block, colour):
    """Bit i set where pixel i of the block has the given palette index."""
    return int(block.translate(_DIGIT_FOR[colour])[::-1], 2)


# Per colour: a byte table that turns pixels into the digits "1" (that colour) and "0".
_DIGIT_FOR = [bytes(0x31 if b == colour else 0x30 for b in range(256)) for colour in range(256)]
