#!/usr/bin/env python3
"""The harness against a real DOSBox: screens drawn by its own programs read back cell by
cell, and keys sent as the scenario runner sends them arriving as the BIOS reports them.

Exits with 77 (skipped) when DOSBox, Xvfb or xdotool is missing."""
import os
import random
import shutil
import struct
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from dosbox_harness import compare, decode, dosprog, glyphs, keys  # noqa: E402
from dosbox_harness.display import VirtualDisplay  # noqa: E402
from dosbox_harness.dosbox import DosBox  # noqa: E402
from scenario_harness.compare import format_differences  # noqa: E402
from scenario_harness.screen import CELLS, Screen  # noqa: E402

TOOLS = ("dosbox", "Xvfb", "xdotool")


def key_echo_program():
    """Clears the screen, then shows each key read with INT 16h AH=10h as four hex digits
    (scan code, character) and a blank, in grey on black, until Escape."""
    code = bytearray()
    labels = {}
    near, short = [], []  # (offset of the displacement, label)

    def emit(*data):
        code.extend(data)

    def call(label):
        emit(0xE8, 0, 0)
        near.append((len(code) - 2, label))

    def jump(opcode, label):
        emit(opcode, 0)
        short.append((len(code) - 1, label))

    emit(0xB8, 0x03, 0x00, 0xCD, 0x10)              # mov ax,0003h; int 10h
    emit(0xB8, 0x00, 0xB8, 0x8E, 0xC0, 0x31, 0xFF)  # es = B800h, di = 0
    labels["loop"] = len(code)
    emit(0xB4, 0x10, 0xCD, 0x16)                    # mov ah,10h; int 16h
    emit(0x3D, 0x1B, 0x01)                          # cmp ax,011Bh
    jump(0x74, "done")                              # je done
    emit(0x50, 0x88, 0xE0)                          # push ax; mov al,ah
    call("hexbyte")
    emit(0x58)                                      # pop ax
    call("hexbyte")
    emit(0xB8, 0x20, 0x07, 0xAB)                    # stosw a grey blank
    jump(0xEB, "loop")
    labels["done"] = len(code)
    emit(0xB8, 0x00, 0x4C, 0xCD, 0x21)              # mov ax,4C00h; int 21h
    labels["hexbyte"] = len(code)
    emit(0x50, 0xC0, 0xE8, 0x04)                    # push ax; shr al,4
    call("nibble")
    emit(0x58, 0x24, 0x0F)                          # pop ax; and al,0Fh
    labels["nibble"] = len(code)
    emit(0x04, 0x30, 0x3C, 0x39, 0x76, 0x02, 0x04, 0x07)  # to "0"-"9", "A"-"F"
    emit(0xB4, 0x07, 0xAB, 0xC3)                    # mov ah,07h; stosw; ret
    for at, label in near:
        struct.pack_into("<h", code, at, labels[label] - (at + 2))
    for at, label in short:
        struct.pack_into("<b", code, at, labels[label] - (at + 1))
    return bytes(code)


class InDosBox(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="dosbox-screen-test-")
        self.display = VirtualDisplay()

    def tearDown(self):
        self.box.close()
        self.display.close()
        shutil.rmtree(self.dir)

    def start(self, program):
        """Runs the reference screen, learns the glyphs, then starts `program`."""
        programs = os.path.join(self.dir, "programs")
        os.makedirs(programs)
        reference = dosprog.show_screen_program(glyphs.reference_screen().video_memory())
        for name, code in (("GLYPHS.COM", reference), ("TEST.COM", program)):
            with open(os.path.join(programs, name), "wb") as f:
                f.write(code)
        self.box = DosBox(self.display, os.path.join(self.dir, "run"), {"Y": programs},
                          ["Y:\\GLYPHS", "Y:\\TEST"], timeout=90)
        self.box.wait_for_program("GLYPHS")
        self.glyphs = glyphs.GlyphTable.learn(self.box.screenshot())
        self.box.keys(["space"])
        self.box.wait_for_program("TEST")

    def differences(self, expected):
        shot = self.box.screenshot()
        return compare.compare(expected, decode.decode_screenshot(shot, self.glyphs))

    def test_a_screen_of_every_character_and_colour_reads_back(self):
        rnd = random.Random(3)
        shown = Screen(bytes(rnd.randrange(256) for _ in range(CELLS)),
                       bytes(rnd.randrange(256) for _ in range(CELLS)))
        self.start(dosprog.show_screen_program(shown.video_memory()))
        time.sleep(0.3)
        for _ in range(6):  # shots fall in both blink phases
            self.assertEqual(self.differences(shown), [])
            time.sleep(0.13)
        # a visible change in a steady cell: another glyph, then another foreground
        row, column = next(divmod(i, 80) for i in range(CELLS)
                           if not shown.attrs[i] & 0x80 and shown.attrs[i] & 0x0F
                           != (shown.attrs[i] >> 4) & 0x07 and self.glyphs.masks[shown.chars[i]])
        row, column = row + 1, column + 1
        attr = shown.attr(row, column)
        other_char = next(c for c in range(256)
                          if self.glyphs.masks[c] not in (0, self.glyphs.masks[shown.char(row, column)]))
        cases = [(shown.with_text(row, column, bytes([other_char]), attr), (True, False)),
                 (shown.with_text(row, column, bytes([shown.char(row, column)]), attr ^ 0x01),
                  (False, True))]
        for expected, kind in cases:
            found = [(d.row, d.column, d.text_differs, d.attribute_differs)
                     for d in self.differences(expected)]
            self.assertEqual(found, [(row, column) + kind])

    def test_keys_arrive_as_the_bios_reports_them(self):
        self.start(key_echo_program())
        presses = [
            (keys.keysyms_for_line("Az:\\|~ "),
             "1E41 2C7A 273A 2B5C 2B7C 297E 3920 1C0D"),
            (keys.keysyms_for_key("UP") + keys.keysyms_for_key("KPDOWN"), "48E0 5000"),
            (keys.lock_keysyms(0x00, 0x20) + keys.keysyms_for_key("KPUP"), "4838"),
            (keys.lock_keysyms(0x20, 0x40) + keys.keysyms_for_key("DOWN")
             + keys.keysyms_for_key("F3") + keys.keysyms_for_key("PGDN") + ["a"],
             "50E0 3D00 51E0 1E41"),
        ]
        self.box.keys(sum((keys for keys, _ in presses), []))
        text = " ".join(codes for _, codes in presses) + " "
        expected = Screen.filled(0x20, 0x07).with_text(1, 1, text.encode(), 0x07)
        deadline = time.monotonic() + 20
        while self.differences(expected) and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(format_differences(self.differences(expected)), "")
        self.box.keys(["Escape"], may_end=True)
        self.box.wait_until_ended()


if __name__ == "__main__":
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        sys.exit(77)
    unittest.main()
