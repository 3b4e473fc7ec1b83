"""Runs one scenario with the headless runner and in DOSBox, and says what did not match."""
import os
import shutil
import time
from dataclasses import dataclass

from scenario_harness import files, headless, script
from scenario_harness.compare import format_differences
from scenario_harness.scenario import host_path
from scenario_harness.screen import split_attribute

from . import compare, decode, dosprog, glyphs, keys
from .display import VirtualDisplay
from .dosbox import DosBox, DosBoxError

TOOLS_DRIVE = "Y"              # the harness's programs and SYSSWAP.COM
POINTER_HOME = (320, 200)      # the middle of the 640x400 window
SCREEN_TIMEOUT = 20            # seconds for DOSBox to show a screen the headless run showed
RUN_TIMEOUT = 240              # seconds for a whole DOSBox run


@dataclass
class Tools:
    sysswap_com: str
    stacker_com: str
    headless: str


class RunFailed(Exception):
    """Ends the DOSBox side of a run that cannot sensibly go on."""


def run_scenario(scenario, tools, workdir, readme_path=None):
    """Returns the list of failures; empty when DOSBox and the headless runner agree and every
    expectation holds."""
    failures = []
    headless_root = os.path.join(workdir, "headless-drives")
    dosbox_root = os.path.join(workdir, "dosbox-drives")
    letters = scenario.drive_letters()
    if TOOLS_DRIVE in letters:
        return ["the fixture must leave drive %s: to the harness" % TOOLS_DRIVE]
    for root in (headless_root, dosbox_root):
        files.copy_fixture(scenario.fixture, letters, root)
    stand_ins = _place_stacker(scenario, tools, headless_root, dosbox_root)

    script_path = os.path.join(workdir, "script.txt")
    with open(script_path, "w") as f:
        f.write(script.synchronised_text(scenario.events))
    # DOSBox always has a mouse driver, so the headless PC has one too
    record = headless.run(scenario, tools.headless, script_path, headless_root, letters,
                          "present", os.path.join(workdir, "headless-transcript.txt"))
    if record.end != scenario.end:
        failures.append("the headless run ended with %r, expected %r" % (record.end, scenario.end))

    with VirtualDisplay() as display:
        failures += DosBoxRun(scenario, tools, workdir, dosbox_root, letters, record,
                              display, readme_path).run()

    for root, where in ((headless_root, "headless"), (dosbox_root, "DOSBox")):
        failures += files.check_expectations(scenario.files, root, scenario.fixture, where)
    failures += files.differences(files.snapshot(headless_root), files.snapshot(dosbox_root),
                                  "headless", "DOSBox", ignore=stand_ins)
    return failures


def _place_stacker(scenario, tools, headless_root, dosbox_root):
    """Puts the stand-in Stacker utility into both drive sets: STACKER.COM for DOSBox and a
    host script for the headless runner. Returns their paths, which differ by design."""
    host_script = headless.place_stacker(scenario, headless_root)
    if host_script is None:
        return set()
    dos_com = scenario.stacker.rstrip("\\") + "\\STACKER.COM"
    path = host_path(dosbox_root, dos_com)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    shutil.copyfile(tools.stacker_com, path)
    return {dos_com.upper(), host_script}


class DosBoxRun:
    def __init__(self, scenario, tools, workdir, root, letters, record, display, readme_path):
        self.scenario = scenario
        self.record = record
        self.readme_path = readme_path
        self.failures = []
        self.lock_flags = 0
        tools_dir = os.path.join(workdir, "harness-programs")
        os.makedirs(tools_dir)
        programs = {
            "GLYPHS.COM": dosprog.show_screen_program(glyphs.reference_screen().video_memory()),
            "DONE.COM": dosprog.wait_key_program(),
        }
        for name, code in programs.items():
            with open(os.path.join(tools_dir, name), "wb") as f:
                f.write(code)
        shutil.copyfile(tools.sysswap_com, os.path.join(tools_dir, "SYSSWAP.COM"))
        drives = {letter: os.path.join(root, letter) for letter in letters}
        drives[TOOLS_DRIVE] = tools_dir
        commands = ["SET %s=%s" % item for item in sorted(scenario.environment.items())]
        if scenario.sysswap is not None:
            commands.append("SET SYSSWAP=%s" % scenario.sysswap)
        commands += ["C:"] + ["%s:\\%s" % (TOOLS_DRIVE, p) for p in ("GLYPHS", "SYSSWAP", "DONE")]
        self.dosbox_args = (display, os.path.join(workdir, "dosbox"), drives, commands, RUN_TIMEOUT)
        self.box = None
        self.glyphs = None

    def run(self):
        try:
            self.box = DosBox(*self.dosbox_args)
            self._learn_glyphs()
            for step in script.replay(self.scenario.events, self.record):
                self._expect(step.screen, "screen %d" % step.number)
                self._save_readme_image(step.number)
                if step.locks_cleared:
                    self.lock_flags = 0
                for event in step.events:
                    self._do(event)
            self._finish()
        except (RunFailed, DosBoxError) as error:
            self.failures.append("DOSBox: %s" % error)
        finally:
            if self.box:
                self.box.close()
        return self.failures

    def _learn_glyphs(self):
        self.box.wait_for_program("GLYPHS")
        self.glyphs = glyphs.GlyphTable.learn(self.box.screenshot())
        # the pointer rests inside the window before SYSSWAP resets the mouse driver
        self.box.move_pointer(*POINTER_HOME)
        self.box.keys(["space"])
        self.box.wait_for_program("SYSSWAP")

    def _look(self, expected):
        shot = self.box.screenshot()
        return shot, compare.compare(expected, decode.decode_screenshot(shot, self.glyphs))

    def _expect(self, expected, what, while_running=False):
        """Waits until DOSBox shows `expected`; returns the matching screenshot."""
        deadline = time.monotonic() + min(SCREEN_TIMEOUT, self.box.time_left())
        shot, differences = None, None
        while True:
            try:
                shot, differences = self._look(expected)
            except DosBoxError:
                if while_running and not self.box.running() and shot:
                    break
                raise
            if not differences:
                return shot
            if time.monotonic() > deadline or (while_running and not self.box.running()):
                break
            time.sleep(0.05)
        raise RunFailed("%s differs from the headless run in %d cells (last shot %s):\n%s"
                        % (what, len(differences), shot, format_differences(differences)))

    def _save_readme_image(self, number):
        if self.readme_path is None or self.scenario.readme_image != number:
            return
        expected = self.record.screens[number - 1]
        for _ in range(20):  # a shot in which the blinking text is on
            shot, differences = self._look(expected)
            if not differences and _blinking_text_shown(expected, self.glyphs, shot):
                os.makedirs(os.path.dirname(self.readme_path), exist_ok=True)
                shutil.copyfile(shot, self.readme_path)
                return
            time.sleep(0.1)
        raise RunFailed("no steady shot of screen %d for the README" % number)

    def _do(self, event):
        box = self.box
        if event.kind == "key":
            box.keys(keys.keysyms_for_key(event.value))
        elif event.kind == "line":
            box.keys(keys.keysyms_for_line(event.value))
        elif event.kind == "flags":
            box.keys(keys.lock_keysyms(self.lock_flags, event.value))
            self.lock_flags = event.value
        elif event.kind == "motion":
            x, y = box.pointer
            if not 0 <= y + event.value < 400:
                raise RunFailed("%r would take the pointer out of the window" % event.text)
            box.move_pointer(x, y + event.value)
        elif event.kind == "buttons":
            if event.value:
                box.click(keys.x_buttons(event.value))
        elif event.kind == "wait":
            time.sleep(event.value)
        # a `screen` at the start of a group has been compared already

    def _finish(self):
        end = self.record.end
        final = self.record.final_screen
        if end.startswith("restart"):
            self._expect(final, "the final screen", while_running=True)
            self.box.wait_until_ended()
            if not self.box.restarted():
                self.failures.append("DOSBox: the program ended without a restart")
        elif end.startswith("exit"):
            self.box.wait_for_program("DONE")
            self._expect(final, "the final screen")
            self.box.keys(["space"], may_end=True)
            self.box.wait_until_ended()
        else:
            self._expect(final, "the final screen")
            if self.box.program() != "SYSSWAP":
                self.failures.append("DOSBox: the program was no longer waiting at the end")


def _blinking_text_shown(expected, glyph_table, shot):
    decoded = decode.decode_screenshot(shot, glyph_table)
    for index, (char, attr) in enumerate(zip(expected.chars, expected.attrs)):
        fg, bg, blinking = split_attribute(attr)
        visible = glyph_table.masks[char] != 0 and fg != bg
        if blinking and visible and decoded.cells[index].uniform_colour is not None:
            return False
    return True
