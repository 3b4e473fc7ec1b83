"""The DOSBox keys of script events, and this suite's scenario files."""
import glob
import os
import sys
import unittest

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, HERE)

from dosbox_harness import keys  # noqa: E402
from scenario_harness import scenario, script  # noqa: E402


class KeysTest(unittest.TestCase):
    def test_keys_and_typed_text_become_x_keys(self):
        cases = [
            (keys.keysyms_for_key("UP"), ["Up"]),
            (keys.keysyms_for_key("KPDOWN"), ["KP_Down"]),
            (keys.keysyms_for_key("PGDN"), ["Next"]),
            (keys.keysyms_for_key("F10"), ["F10"]),
            (keys.keysyms_for_key("7"), ["7"]),
            (keys.keysyms_for_key(script.parse("key  ")[0].value), ["space"]),
            (keys.keysyms_for_line('Ab:\\"x ?'),
             ["shift+a", "b", "shift+semicolon", "backslash", "shift+apostrophe", "x", "space",
              "shift+slash", "Return"]),
            (keys.keysyms_for_line(""), ["Return"]),
        ]
        for got, wanted in cases:
            self.assertEqual(got, wanted)
        with self.assertRaises(script.ScriptError):
            keys.keysyms_for_line("\u00e9")

    def test_lock_keys_are_pressed_for_the_bits_that_change(self):
        self.assertEqual(keys.lock_keysyms(0x20, 0x40), ["Num_Lock", "Caps_Lock"])

    def test_the_button_word_becomes_x_buttons(self):
        self.assertEqual([keys.x_buttons(w) for w in (0, 1, 2, 3)], [[], [1], [3], [1, 3]])


class ScenarioFilesTest(unittest.TestCase):
    def test_every_scenario_loads_with_its_fixture(self):
        paths = glob.glob(os.path.join(HERE, "scenarios", "*.ini"))
        self.assertTrue(paths)
        for path in paths:
            with self.subTest(os.path.basename(path)):
                loaded = scenario.load(path, os.path.join(HERE, "fixtures"))
                self.assertIn("C", loaded.drive_letters())
                for dos_path, (kind, argument) in loaded.files.items():
                    if kind in ("same as", "unchanged"):
                        source = scenario.host_path(loaded.fixture, argument or dos_path)
                        self.assertTrue(os.path.isfile(source), source)


if __name__ == "__main__":
    unittest.main()
