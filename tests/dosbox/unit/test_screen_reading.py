"""Reading screenshots back: PNG decoding, glyph learning, cell readings and the comparison,
on screenshots rendered here from glyph tables made up for the purpose."""
import os
import random
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from dosbox_harness import compare, decode, glyphs, png  # noqa: E402
from scenario_harness.screen import CELLS, Screen  # noqa: E402
from unit.pictures import render, write_png  # noqa: E402

FULL = (1 << 128) - 1


def made_up_masks(seed=1):
    """256 glyphs with the kinds of likeness a real font has: three blanks, a full block,
    and a pair that are each other's inverse (DCh/DFh)."""
    rnd = random.Random(seed)
    masks = []
    for c in range(256):
        if c in (0x00, 0x20, 0xFF):
            masks.append(0)
        elif c == 0xDB:
            masks.append(FULL)
        elif c == 0xDF:
            masks.append(FULL & ~masks[0xDC])
        else:
            masks.append(rnd.getrandbits(128) & ~(0xFFFF << 104))  # nothing on lines 13-14
    return masks


class Shots(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.count = 0

    def tearDown(self):
        self.dir.cleanup()

    def shot(self, rows, filters=(0,)):
        self.count += 1
        path = os.path.join(self.dir.name, "shot%d.png" % self.count)
        write_png(path, rows, filters)
        return path


class PngTest(Shots):
    def test_every_row_filter_reads_back_the_same_indices(self):
        rnd = random.Random(7)
        rows = [bytes(rnd.randrange(16) for _ in range(37)) for _ in range(11)]
        width, height, read = png.read_indexed(self.shot(rows, filters=(0, 1, 2, 3, 4)))
        self.assertEqual((width, height), (37, 11))
        self.assertEqual(read, rows)

    def test_other_kinds_of_png_are_refused(self):
        path = self.shot([bytes(8)] * 2)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        data[25] = 2  # colour type: truecolour
        with open(path, "wb") as f:
            f.write(data)
        with self.assertRaises(png.PngError):
            png.read_indexed(path)


class GlyphLearningTest(Shots):
    def test_the_glyphs_of_the_reference_screen_are_learned(self):
        masks = made_up_masks()
        table = glyphs.GlyphTable.learn(self.shot(render(glyphs.reference_screen(), masks)))
        self.assertEqual(table.masks, masks)
        self.assertEqual(table.chars_with(0), {0x00, 0x20, 0xFF})

    def test_a_shot_that_is_not_the_reference_screen_is_refused(self):
        masks = made_up_masks()
        reference = glyphs.reference_screen()
        cases = {
            "other colours": reference.with_text(1, 5, bytes([reference.char(1, 5)]), 0x3C),
            "one copy differs": reference.with_text(7, 66, b"x", reference.attr(7, 66)),
            "text elsewhere": reference.with_text(20, 1, b"A", 0x07),
        }
        for name, screen in cases.items():
            with self.subTest(name), self.assertRaises(glyphs.GlyphError):
                glyphs.GlyphTable.learn(self.shot(render(screen, masks)))


def random_screen(seed):
    rnd = random.Random(seed)
    return Screen(bytes(rnd.randrange(256) for _ in range(CELLS)),
                  bytes(rnd.randrange(256) for _ in range(CELLS)))


class CompareTest(Shots):
    def setUp(self):
        super().setUp()
        self.masks = made_up_masks()
        self.table = glyphs.GlyphTable(self.masks)
        # row 1: plain cells to change; blinking, equal-colour and look-alike cells elsewhere
        base = Screen.filled(0x20, 0x17).with_text(1, 1, b"ABCDEFGH", 0x1E)
        self.expected = (base.with_text(2, 1, b"blink", 0x97)
                         .with_text(3, 1, b"hid", 0x44)
                         .with_text(4, 1, bytes([0x20, 0xDC, 0xDB]), 0x1E)
                         .with_text(4, 2, bytes([0xDC]), 0x13))

    def differences(self, shown, expected=None, **look):
        decoded = decode.decode_screenshot(self.shot(render(shown, self.masks, **look)), self.table)
        return {(d.row, d.column, d.text_differs, d.attribute_differs)
                for d in compare.compare(expected or self.expected, decoded)}

    def test_the_same_screen_matches_in_every_blink_phase_and_with_the_cursor(self):
        for look in ({}, {"blink_off": True}, {"cursor": (1, 3)}, {"cursor": (5, 9)}):
            with self.subTest(**look):
                self.assertEqual(self.differences(self.expected, **look), set())

    def test_random_screens_match_themselves(self):
        for seed in range(3):
            screen = random_screen(seed)
            for blink_off in (False, True):
                self.assertEqual(self.differences(screen, screen, blink_off=blink_off), set())

    def test_cells_that_look_the_same_are_equal(self):
        cases = {
            "00h and FFh for a blank": (4, 1, bytes([0x00]), 0x1E),
            "a blank's foreground": (4, 1, b" ", 0x14),
            "DFh in swapped colours for DCh": (4, 2, bytes([0xDF]), 0x31),
            "any character in equal colours": (3, 2, b"W", 0x44),
            "a full block on any background": (4, 3, bytes([0xDB]), 0x5E),
        }
        for name, (row, column, text, attr) in cases.items():
            with self.subTest(name):
                shown = self.expected.with_text(row, column, text, attr)
                self.assertEqual(self.differences(shown), set())

    def test_visible_changes_are_reported_by_kind(self):
        cases = {
            "another character": ((1, 2, b"Q", 0x1E), {(1, 2, True, False)}),
            "another foreground": ((1, 3, b"C", 0x1A), {(1, 3, False, True)}),
            "another background": ((1, 4, b"D", 0x2E), {(1, 4, False, True)}),
            "both": ((1, 5, b"z", 0x70), {(1, 5, True, True)}),
            "equal colours of another colour": ((3, 1, b"h", 0x55), {(3, 1, False, True)}),
            "a blank where a full block should be": ((4, 3, b" ", 0x1E), {(4, 3, True, False)}),
        }
        for name, ((row, column, text, attr), wanted) in cases.items():
            with self.subTest(name):
                shown = self.expected.with_text(row, column, text, attr)
                self.assertEqual(self.differences(shown), wanted)

    def test_a_steady_cell_seen_blank_is_a_difference(self):
        shown = self.expected.with_text(1, 6, b"F", 0x9E)  # drawn blinking, in its off phase
        self.assertEqual(self.differences(shown, blink_off=True), {(1, 6, True, False)})

    def test_only_one_cell_can_carry_the_cursor(self):
        shown = render(self.expected, self.masks, cursor=(1, 1))
        for x in range(8, 16):  # cursor lines drawn on cell (1, 2) as well
            shown[13][x] = shown[14][x] = 0x0E
        decoded = decode.decode_screenshot(self.shot(shown), self.table)
        cells = {(d.row, d.column) for d in compare.compare(self.expected, decoded)}
        self.assertEqual(cells, {(1, 1), (1, 2)})


if __name__ == "__main__":
    unittest.main()
