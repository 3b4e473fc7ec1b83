"""tools/check_layers.py on small trees made here: a tree whose includes all point down passes, and
each include against the order, added to it, fails naming its file, line and the two layers."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "check_layers.py")

# A file of each layer, each including down the order (one by a path beside it, one a header the
# build makes).
SOUND = {
    "platform/text.h": "#pragma once\n",
    "platform/console.h": '#include "platform/text.h"\n',
    "platform/host/host_files.h": '#include "platform/text.h"\n',
    "platform/dos/dos_files.cpp": '#include "platform/dos/dos_files.h"\n#include "platform/text.h"\n',
    "platform/dos/dos_files.h": "#pragma once\n",
    "platform/dos/start.S": '#include "not_enough_memory.inc"\n',
    "platform/dos/not_enough_memory.inc": "",
    "platform/dos/main.cpp": '#include "app/start_up.h"\n#include "platform/dos/dos_files.h"\n',
    "platform/terminal/endings.h": '#include "platform/outcome.h"\n',
    "platform/outcome.h": '#include "platform/text.h"\n',
    "platform/terminal/arguments.cpp": '#include "app/options.h"\n',
    "platform/virtual/memory_files.h": '#include "platform/host/host_files.h"\n',
    "runtime/runtime.h": '#include "platform/console.h"\n',
    "config/settings.cpp": '#include "config/settings.h"\n#include "runtime/runtime.h"\n',
    "config/settings.h": "#pragma once\n",
    "program/program.h": '#include "config/settings.h"\n#include "runtime/runtime.h"\n',
    "setup/setup_editor.cpp": '#include "program/program.h"\n',
    "setup/setup_editor.h": "#pragma once\n",
    "switching/stacker_detection.cpp": '#include "program/program.h"\n',
    "menu/input_loop.cpp": '#include "setup/setup_editor.h"\n#include "switching/file_switch.h"\n',
    "app/options.h": "#pragma once\n",
    "app/options.cpp": '#include "app/options.h"\n#include "app/version.h"\n',
    "app/start_up.h": '#include "runtime/runtime.h"\n',
    "app/error_traps.cpp": '#include "setup/setup_editor.h"\n#include "menu/input_loop.h"\n',
    "tools/headless_session.cpp": '#include "app/start_up.h"\n#include "platform/virtual/memory_files.h"\n',
    "fuzz/fuzz_pc.h": '#include "program/program.h"\n#include "platform/terminal/endings.h"\n',
    "tests/support/core_fixture.h": '#include "platform/dos/dos_files.h"\n#include "tools/headless_session.h"\n',
    "tests/config/settings_test.cpp": '#include "support/core_fixture.h"\n',
}

# A file given one bad include at its second line, and the layers the failure names.
AGAINST = [
    ("config/settings.cpp", "menu/countdown.h", "config includes menu, which lies above it"),
    ("switching/stacker_detection.cpp", "setup/setup_editor.h",
     "switching includes setup, which lies beside it"),
    ("platform/terminal/endings.h", "runtime/runtime.h",
     "terminal includes runtime, which lies beside it"),
    ("platform/dos/dos_files.cpp", "platform/host/host_files.h",
     "dos includes host, which lies beside it"),
    ("platform/console.h", "platform/dos/dos_files.h", "platform includes dos, which lies above it"),
    ("runtime/runtime.h", "../program/program.h", "runtime includes program, which lies above it"),
    ("setup/setup_editor.cpp", "menu/input_loop.h", "setup includes menu, which lies above it"),
    ("app/options.cpp", "platform/dos/dos_files.h", "app includes dos, which lies beside it"),
    ("app/start_up.h", "tests/support/core_fixture.h", "app includes tests, which lies above it"),
    ("tools/headless_session.cpp", "platform/terminal/endings.h",
     "tools includes terminal, which lies beside it"),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def check(root):
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return run.returncode, run.stdout


class CheckLayers(unittest.TestCase):
    def test_a_tree_whose_includes_point_down_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, SOUND)
            self.assertEqual(check(root), (0, ""))

    def test_an_include_up_or_sideways_fails_naming_file_line_and_layers(self):
        for source, included, says in AGAINST:
            with self.subTest(source=source, included=included), \
                    tempfile.TemporaryDirectory() as root:
                files = dict(SOUND)
                first = files[source].split("\n", 1)[0] or "// first line"
                files[source] = first + '\n#include "%s"\n' % included
                make_tree(root, files)
                code, out = check(root)
                self.assertEqual(code, 1)
                self.assertEqual(out.splitlines()[0],
                                 '%s:2: #include "%s": %s' % (source, included, says))
                self.assertEqual(len(out.splitlines()), 2, out)


if __name__ == "__main__":
    unittest.main()
