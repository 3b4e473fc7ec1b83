"""The parts the end-to-end suites share: the script, the headless transcript, the replay of a
script against it, screen comparison and the drive checks."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

from scenario_harness import compare, files, script, transcript  # noqa: E402
from scenario_harness.screen import ROWS, Screen  # noqa: E402


def screen_block(screen):
    rows = ["|%s|" % screen.text_row(r) for r in range(1, ROWS + 1)]
    rows += ["|%s|" % screen.attrs[(r - 1) * 80:r * 80].hex().upper() for r in range(1, ROWS + 1)]
    return "screen\n" + "\n".join(rows) + "\n"


class ScriptTest(unittest.TestCase):
    def test_a_screen_opens_every_group_of_events_applied_at_one_wait(self):
        events = script.parse("# menu\nkey DOWN\nscreen\nkey ENTER\nmouse motion 25\n"
                              "flags 20\nline c:\\boot\nwait 1\nmouse buttons 1\n")
        self.assertEqual(script.synchronised_text(events),
                         "screen\nkey DOWN\nscreen\nkey ENTER\nscreen\nmouse motion 25\n"
                         "flags 20\nline c:\\boot\nscreen\nwait 1\nscreen\nmouse buttons 1\n")

    def test_a_screen_right_after_a_mouse_or_flags_change_is_refused(self):
        for text in ("mouse motion 25\nscreen\nkey ENTER\n", "flags 20\nscreen\nkey KPUP\n"):
            with self.subTest(text), self.assertRaises(script.ScriptError):
                script.groups(script.parse(text))

    def test_lines_the_headless_runner_would_not_take_are_refused(self):
        for text in ("key NOSUCHKEY", "key", "flags xyz", "mouse wheel 1", "wait", "screen now",
                     "press F1", "during-command 5 key DOWN"):
            with self.subTest(text), self.assertRaises(script.ScriptError):
                script.parse(text)

    def test_the_lock_bits_that_change_are_toggled(self):
        self.assertEqual(script.lock_changes(0x00, 0x20), [0x20])
        self.assertEqual(script.lock_changes(0x20, 0x40), [0x20, 0x40])
        self.assertEqual(script.lock_changes(0x60, 0x60), [])
        with self.assertRaises(script.ScriptError):
            script.lock_changes(0x00, 0x02)  # a held Shift cannot be set this way


class TranscriptTest(unittest.TestCase):
    def test_screens_events_and_the_end_are_read(self):
        menu = Screen.filled(0x20, 0x17).with_text(2, 33, "SysSWAP!".encode(), 0x1E)
        box = menu.with_text(7, 16, bytes([0xC9, 0xCD, 0xBB]), 0x30)
        text = ("beep\ncommand C:\ncommand CD\\BOOT\npoke 0000:0417 00\n" + screen_block(menu)
                + "command COPY A B >NUL\n" + screen_block(box) + "diskreset\n"
                + "poke 0000:0472 34\ncmos 0F 00\nreset controller\nreset jump FFFF:0000\n"
                + screen_block(box) + "restart cold\n")
        record = transcript.parse(text)
        self.assertEqual(record.events[-4:], [
            ("poke", "0000:0472 34"), ("cmos", "0F 00"), ("reset", "controller"),
            ("reset", "jump FFFF:0000")])
        self.assertEqual(record.screens, [menu, box])
        self.assertEqual(record.final_screen, box)
        self.assertEqual(record.end, "restart cold")
        self.assertEqual(record.before_screen, [
            [("beep", None), ("command", "C:"), ("command", "CD\\BOOT"),
             ("poke", "0000:0417 00")],
            [("command", "COPY A B >NUL")]])

    def test_broken_transcripts_are_refused(self):
        block = screen_block(Screen.filled())
        cases = {
            "no end": block,
            "no final screen": "command C:\nexit 0\n",
            "cut-short screen": "\n".join(block.split("\n")[:30]) + "\nexit 0\n",
            "unknown line": "hello\n" + block + "exit 0\n",
            "end not last": block + "exit 0\nbeep\n",
            "short row": block.replace("|" + " " * 80 + "|", "|" + " " * 79 + "|", 1) + "exit 0\n",
        }
        for name, text in cases.items():
            with self.subTest(name), self.assertRaises((transcript.TranscriptError, ValueError)):
                transcript.parse(text)

    def test_a_script_is_replayed_screen_by_screen_up_to_where_the_headless_run_ended(self):
        menu = Screen.filled(0x20, 0x17)
        moved = menu.with_text(8, 20, b"2", 0x71)
        record = transcript.parse(
            "poke 0000:0417 00\n" + screen_block(menu) + "command X\n" + screen_block(moved)
            + screen_block(moved) + "restart cold\n")
        events = script.parse("flags 20\nkey DOWN\nkey ENTER\nkey ESC\n")
        steps = list(script.replay(events, record))
        self.assertEqual([(s.number, s.screen, s.locks_cleared, [e.text for e in s.events])
                          for s in steps],
                         [(1, menu, True, ["flags 20", "key DOWN"]),
                          (2, moved, False, ["key ENTER"])])


class CompareTest(unittest.TestCase):
    def test_exact_screens_differ_in_the_cells_that_hold_other_text_or_colours(self):
        expected = Screen.filled(0x20, 0x17).with_text(5, 10, b"Stacker", 0x71)
        seen = expected.with_text(5, 10, b"S", 0x17).with_text(25, 80, b"x", 0x71)
        found = compare.differences(expected, seen)
        self.assertEqual([(d.row, d.column, d.text_differs, d.attribute_differs) for d in found],
                         [(5, 10, False, True), (25, 80, True, True)])
        self.assertIn("row  5 column 10: expected 'S' attribute 71, seen 'S' attribute 17",
                      compare.format_differences(found))
        self.assertEqual(compare.differences(expected, seen, rows=range(1, 5)), [])


class FilesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.fixture = os.path.join(self.dir.name, "fixture")
        self.after = os.path.join(self.dir.name, "after")
        for root, autoexec in ((self.fixture, b"old\r\n"), (self.after, b"new\r\n")):
            os.makedirs(os.path.join(root, "C", "Boot"))
            self.write(root, "C/AUTOEXEC.BAT", autoexec)
            self.write(root, "C/Boot/new.bat", b"new\r\n")
            self.write(root, "C/CONFIG.SYS", b"FILES=20\r\n")
        self.write(self.after, "C/Boot/SYSSWAP.DAT", b"C\r\nC:\\BOOT\\  \r\n\r\n")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, root, name, data):
        with open(os.path.join(root, name), "wb") as f:
            f.write(data)

    def test_expectations_on_the_drives_after_a_run(self):
        cases = [
            ({"C:\\AUTOEXEC.BAT": ("same as", "C:\\BOOT\\NEW.BAT")}, 0),
            ({"C:\\AUTOEXEC.BAT": ("unchanged", None)}, 1),
            ({"C:\\CONFIG.SYS": ("unchanged", None)}, 0),
            ({"C:\\BOOT\\SYSSWAP.DAT": ("lines", ["C", "C:\\BOOT\\", ""])}, 0),
            ({"C:\\BOOT\\SYSSWAP.DAT": ("lines", ["C", "C:\\BOOT\\"])}, 1),
            ({"C:\\BOOT\\SYSSWAP.DAT": ("exactly", ["C", "C:\\BOOT\\  ", ""])}, 0),
            ({"C:\\BOOT\\SYSSWAP.DAT": ("exactly", ["C", "C:\\BOOT\\", ""])}, 1),
            ({"C:\\BOOT\\STACKER.SWX": ("absent", None)}, 0),
            ({"C:\\BOOT\\SYSSWAP.DAT": ("absent", None)}, 1),
            ({"C:\\AUTOEXEC._SB": ("same as", "C:\\BOOT\\NEW.BAT")}, 1),
        ]
        for expectations, failures in cases:
            with self.subTest(expectations):
                found = files.check_expectations(expectations, self.after, self.fixture, "here")
                self.assertEqual(len(found), failures, found)

    def test_two_drive_sets_are_compared_file_by_file(self):
        found = files.differences(files.snapshot(self.fixture), files.snapshot(self.after),
                                  "first", "second")
        self.assertEqual(len(found), 2)
        self.assertIn("C:\\AUTOEXEC.BAT differs", found[0])
        self.assertIn("C:\\BOOT\\SYSSWAP.DAT is only in the second drives", found[1])
        self.assertEqual(files.differences(files.snapshot(self.fixture),
                                           files.snapshot(self.after), "first", "second",
                                           ignore={"C:\\AUTOEXEC.BAT", "C:\\BOOT\\SYSSWAP.DAT"}),
                         [])


if __name__ == "__main__":
    unittest.main()
