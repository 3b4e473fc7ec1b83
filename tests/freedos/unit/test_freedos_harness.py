"""The FreeDOS harness's own parts: what it reads from the monitor, the keys it types, the
steps and options of scenario files, and this suite's scenario files themselves."""
import glob
import os
import re
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, HERE)

from freedos_harness import keys, options, qemu, runner  # noqa: E402
from scenario_harness import scenario, script  # noqa: E402
from scenario_harness.screen import Screen  # noqa: E402


class MonitorTest(unittest.TestCase):
    def test_the_bytes_of_an_xp_answer_are_read_in_order(self):
        answer = ("00000000000b8000: 0x41 0x07 0x42 0x17 0x20 0x07 0x20 0x07\r\n"
                  "00000000000b8008: 0xc9 0x1e 0xcd 0x1e\r\n")
        self.assertEqual(qemu.memory_bytes(answer, 12),
                         bytes([0x41, 7, 0x42, 0x17, 0x20, 7, 0x20, 7, 0xC9, 0x1E, 0xCD, 0x1E]))

    def test_an_answer_cut_short_or_garbled_is_refused(self):
        for answer in ("00000000000b8000: 0x41 0x07\r\n", "Error: no such address\r\n",
                       "00000000000b8000: 0x41 0xzz\r\n"):
            with self.subTest(answer), self.assertRaises(qemu.QemuError):
                qemu.memory_bytes(answer, 4)


class KeysTest(unittest.TestCase):
    def test_script_keys_and_typed_text_become_qemu_keys(self):
        cases = [
            (keys.for_key("KPUP"), "kp_8"),
            (keys.for_key("DOWN"), "down"),
            (keys.for_key("ENTER"), "ret"),
            (keys.for_key("F3"), "f3"),
            (keys.for_key("7"), "7"),
            (keys.for_line('Ab:\\"x ?.'), ["shift-a", "b", "shift-semicolon", "backslash",
                                          "shift-apostrophe", "x", "spc", "shift-slash", "dot",
                                          "ret"]),
            (keys.for_locks(0x20, 0x40), ["num_lock", "caps_lock"]),
        ]
        for got, wanted in cases:
            self.assertEqual(got, wanted)
        with self.assertRaises(script.ScriptError):
            keys.for_line("\u00e9")


class StepsTest(unittest.TestCase):
    def test_each_kind_of_step_is_read(self):
        steps = options.parse_steps(
            "# comment\n  key ENTER\nline dir /b c:\\boot\nflags 20\nsendkey ctrl-pause\n"
            "wait 0.3\nkeep 2\nexpect text CONFIG.SYS of GAMES\nexpect screen 1\n"
            "expect prompt A:\\BOOT>\nexpect row 21 74 A:\\\\\\S+: Disk write protected\n"
            "floppy out\nfloppy in\ncut when A:\\BOOT\\SYSSWAP.JNL matches 2A-\\r\\n.+\n")
        self.assertEqual([(s.kind, s.value) for s in steps[:9] + steps[10:12]], [
            ("key", "ENTER"), ("line", "dir /b c:\\boot"), ("flags", 0x20),
            ("sendkey", "ctrl-pause"), ("wait", 0.3), ("keep", 2.0),
            ("expect text", "CONFIG.SYS of GAMES"), ("expect screen", 1),
            ("expect prompt", "A:\\BOOT>"), ("floppy out", None), ("floppy in", None)])
        row, attribute, pattern = steps[9].value
        self.assertEqual((row, attribute), (21, 0x74))
        self.assertTrue(pattern.fullmatch("A:\\BOOT\\AUTOEXEC.SWX: Disk write protected"))
        path, pattern = steps[12].value
        self.assertEqual((steps[12].kind, path), ("cut", "A:\\BOOT\\SYSSWAP.JNL"))
        self.assertTrue(pattern.fullmatch("2A-\r\nA:\\BOOT\\GAMES\r\n2 Games\r\n"))
        self.assertFalse(pattern.fullmatch("2A-"))

    def test_steps_the_harness_cannot_do_are_refused(self):
        for line in ("key NOSUCH", "flags zz", "wait", "expect", "expect screen one",
                     "expect row 21 xx .*", "expect row 21 74 (", "sendkey ctrl c", "press F1",
                     "floppy", "floppy away", "cut when", "cut when A:\\X.JNL",
                     "cut when A:\\X.JNL holds 1", "cut when X.JNL matches 1",
                     "cut when A:\\X.JNL matches ("):
            with self.subTest(line), self.assertRaises(scenario.ScenarioError):
                options.parse_steps(line)

    def test_a_row_fits_when_its_text_matches_whole_in_one_attribute(self):
        screen = Screen.filled(0x20, 0x17).with_text(21, 1, b"A:\\X.SWX: failed", 0x74)
        pattern = re.compile(r"A:\\\S+: failed")
        self.assertTrue(runner._row_fits(screen, 21, 0x74, pattern))
        self.assertFalse(runner._row_fits(screen, 21, 0x71, pattern))
        self.assertFalse(runner._row_fits(screen.with_text(21, 3, b"\\", 0x71), 21, 0x74,
                                          pattern))
        self.assertFalse(runner._row_fits(screen, 20, 0x74, pattern))


class OptionsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        os.makedirs(os.path.join(self.dir.name, "fx", "A"))

    def tearDown(self):
        self.dir.cleanup()

    def load(self, text):
        path = os.path.join(self.dir.name, "case.ini")
        with open(path, "w") as f:
            f.write("[scenario]\ndescription = d\nfixture = fx\nsysswap = A:\\BOOT\n" + text)
        return options.load(scenario.load(path, self.dir.name, script_required=False))

    def test_what_the_freedos_pc_cannot_run_is_refused(self):
        cases = {
            "script and steps": "end = restart cold\nscript =\n key ENTER\n"
                                "[freedos]\nsteps =\n key ENTER\n",
            "neither": "end = restart cold\n",
            "a mouse": "end = restart cold\nscript =\n mouse buttons 1\n",
            "an exit without its prompt": "end = exit 0\nscript =\n key ESC\n",
            "a screen without a headless run": "end = restart cold\n[freedos]\n"
                                               "steps =\n expect screen 1\n",
            "readonly neither yes nor no": "end = restart cold\nscript =\n key ESC\n"
                                           "[freedos]\nreadonly = on\n",
            "an unknown key": "end = restart cold\nscript =\n key ESC\n[freedos]\nslow = yes\n",
            "free space not a number": "end = restart cold\nscript =\n key ESC\n"
                                       "[freedos]\nfree = little\n",
            "gdb without a restart": "end = exit 0\nscript =\n key ESC\n"
                                     "[freedos]\nprompt = A:\\>\ngdb = yes\n",
            "a shared file by a path": "end = restart cold\nscript =\n key ESC\n"
                                       "[freedos]\nshared = ..\\JEMM386.EXE\n",
            "typed lines before an AUTOEXEC.BAT start": "end = restart cold\nscript =\n key ESC\n"
                                                        "[freedos]\nstart =\n",
        }
        for name, text in cases.items():
            with self.subTest(name), self.assertRaises(scenario.ScenarioError):
                self.load(text)

    def test_a_write_protected_scenario_with_steps_is_read(self):
        loaded = self.load("end = exit 0\n[freedos]\nreadonly = yes\nnever = (A)bort | ^C\n"
                           "prompt = A:\\BOOT>\nfree = 4096\nsteps =\n key ESC\n")
        self.assertEqual((loaded.readonly, loaded.never, loaded.prompt, loaded.free,
                          len(loaded.steps)), (True, ["(A)bort", "^C"], "A:\\BOOT>", 4096, 1))

    def test_a_memory_manager_scenario_is_read(self):
        loaded = self.load("end = restart cold\nscript =\n key ENTER\n"
                           "[freedos]\nshared = JEMM386.EXE HIMEMX.EXE\ngdb = yes\n")
        self.assertEqual((loaded.shared, loaded.gdb), (["JEMM386.EXE", "HIMEMX.EXE"], True))


class ScenarioFilesTest(unittest.TestCase):
    def test_every_scenario_loads_with_its_fixture(self):
        paths = glob.glob(os.path.join(HERE, "scenarios", "*.ini"))
        paths += glob.glob(os.path.join(HERE, "bench", "*.ini"))
        self.assertTrue(paths)
        for path in paths:
            with self.subTest(os.path.basename(path)):
                loaded = scenario.load(path, os.path.join(HERE, "fixtures"),
                                       script_required=False)
                options.load(loaded)
                for dos_path, (kind, argument) in loaded.files.items():
                    if kind in ("same as", "unchanged"):
                        source = scenario.host_path(loaded.fixture, argument or dos_path)
                        self.assertTrue(os.path.isfile(source), source)


if __name__ == "__main__":
    unittest.main()
