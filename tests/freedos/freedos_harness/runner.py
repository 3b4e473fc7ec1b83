"""Runs one scenario with the headless runner and on FreeDOS in QEMU, and says what did not
match: the screens, the end, and the files the disks hold afterwards."""
import os
import shutil
import tempfile
import time
from dataclasses import dataclass, field

from scenario_harness import files, headless, script
from scenario_harness.compare import differences, format_differences
from scenario_harness.screen import ROWS

from . import disks, keys
from .qemu import GDB, FreeDosPc, QemuError

BOOT_PROMPT = "A:\\>"       # FreeCOM's prompt on the boot drive, as the fixtures leave it
SYSSWAP_PATH = "A:\\SYSSWAP.COM"
LAUNCH_PATH = "A:\\LAUNCH.COM"
FILLER_PATH = "A:\\" + disks.FILLER_NAME
SCREEN_TIMEOUT = 20         # seconds for the PC to show a screen
BOOT_TIMEOUT = 40           # seconds for the BIOS and DOS to reach the prompt
RESTART_TIMEOUT = 60        # seconds from the last input to the restart
POLL = 0.05
WARM, COLD = 0x1234, 0x1334


@dataclass
class Tools:
    image: str          # the FreeDOS boot floppy
    sysswap_com: object  # None: the scenario's fixture holds SYSSWAP.COM
    stacker_com: str
    headless: str
    launch_com: str = None  # runs a program with only so much memory free


@dataclass
class Outcome:
    failures: list = field(default_factory=list)
    enter_to_restart: object = None  # seconds from the last Enter to the restart


class RunFailed(Exception):
    """Ends the FreeDOS side of a run that cannot sensibly go on."""


class Skipped(Exception):
    """This machine lacks what the scenario needs beyond the suite's own needs."""


def _shared_files(scenario, options, image):
    """The host paths of the scenario's files from beside the FreeDOS image, checked with the
    other needs of the scenario."""
    paths = [os.path.join(os.path.dirname(image), name) for name in options.shared]
    missing = [p for p in paths if not os.path.isfile(p)]
    if options.gdb and shutil.which(GDB) is None:
        missing.append("%s (not installed)" % GDB)
    if missing:
        raise Skipped("%s lacks %s" % (scenario.name, "; ".join(missing)))
    return paths


def run_scenario(scenario, options, tools, workdir):
    outcome = Outcome()
    shared = _shared_files(scenario, options, tools.image)
    letters = scenario.drive_letters()
    images = {"A": os.path.join(workdir, "floppy.img")}
    disks.make_floppy(tools.image, images["A"])
    if "C" in letters:
        images["C"] = os.path.join(workdir, "hard-disk.img")
        disks.make_hard_disk(images["C"])
    for letter, image in images.items():
        disks.put_tree(image, os.path.join(scenario.fixture, letter))
    stand_ins = set()
    if tools.sysswap_com:  # else the fixture holds it, where the scenario starts it
        disks.put_file(images["A"], tools.sysswap_com, SYSSWAP_PATH)
        stand_ins.add(SYSSWAP_PATH)
    for path in shared:
        dos_path = "A:\\" + os.path.basename(path)
        disks.put_file(images["A"], path, dos_path)
        stand_ins.add(dos_path)
    if options.start.upper().startswith(LAUNCH_PATH):
        disks.put_file(images["A"], tools.launch_com, LAUNCH_PATH)
        stand_ins.add(LAUNCH_PATH)
    if scenario.stacker:
        stacker = scenario.stacker.rstrip("\\") + "\\STACKER.COM"
        disks.put_file(images[stacker[0].upper()], tools.stacker_com, stacker)
        stand_ins.add(stacker.upper())
    if options.free is not None:
        disks.leave_free(images["A"], options.free)
        stand_ins.add(FILLER_PATH)
    if options.root_free is not None:
        stand_ins.update(disks.leave_root_entries(images["A"], options.root_free))

    record = None
    headless_root = os.path.join(workdir, "headless-drives")
    if scenario.events is not None:
        files.copy_fixture(scenario.fixture, letters, headless_root)
        if scenario.stacker:
            stand_ins.add(headless.place_stacker(scenario, headless_root))
        script_path = os.path.join(workdir, "script.txt")
        with open(script_path, "w") as f:
            f.write(script.synchronised_text(scenario.events))
        # no mouse driver is loaded on the FreeDOS disk
        record = headless.run(scenario, tools.headless, script_path, headless_root, letters,
                              "none", os.path.join(workdir, "headless-transcript.txt"))
        if record.end != scenario.end:
            outcome.failures.append("the headless run ended with %r, expected %r"
                                    % (record.end, scenario.end))

    pc = FreeDosPc(workdir, images["A"], images.get("C"), options.readonly, options.gdb)
    try:
        run = FreeDosRun(scenario, options, record, pc, workdir, images)
        outcome.failures += run.run()
        outcome.enter_to_restart = run.enter_to_restart
    finally:
        pc.close()

    pc_root = os.path.join(workdir, "freedos-drives")
    for letter, image in images.items():
        disks.get_tree(image, os.path.join(pc_root, letter))
    outcome.failures += files.check_expectations(scenario.files, pc_root, scenario.fixture,
                                                 "FreeDOS")
    if record is not None:
        outcome.failures += files.check_expectations(scenario.files, headless_root,
                                                     scenario.fixture, "headless")
        outcome.failures += files.differences(
            files.snapshot(headless_root), files.snapshot(pc_root), "headless", "FreeDOS",
            ignore=stand_ins | _freedos_own_files(tools.image, scenario))
    return outcome


def _freedos_own_files(image, scenario):
    """The files that come with the FreeDOS disk and that the fixture does not replace."""
    with tempfile.TemporaryDirectory() as directory:
        disks.get_tree(image, os.path.join(directory, "A"))
        own = set(files.snapshot(directory))
    fixture = set(files.snapshot(scenario.fixture))
    return own - fixture


def screen_text(screen):
    return "\n".join("|%s|" % screen.text_row(r) for r in range(1, ROWS + 1))


class FreeDosRun:
    def __init__(self, scenario, options, record, pc, workdir, images):
        self.scenario = scenario
        self.images = images
        self.options = options
        self.record = record
        self.pc = pc
        self.workdir = workdir
        self.lock_flags = 0
        self.enter_sent = None
        self.enter_to_restart = None
        self.screen = None
        self.failures = []

    def run(self):
        try:
            self._start()
            if self.record is not None:
                for step in script.replay(self.scenario.events, self.record):
                    self._expect_screen(step.screen, "screen %d" % step.number)
                    if step.locks_cleared:
                        self.lock_flags = 0
                    for event in step.events:
                        self._do(event.kind, event.value)
            else:
                self._steps(self.options.steps)
            self._finish()
            self._steps(self.options.after)
        except (RunFailed, QemuError) as error:
            self.failures.append("FreeDOS: %s" % error)
            if self.screen is not None:
                self.failures.append("FreeDOS's last screen:\n%s" % screen_text(self.screen))
        return self.failures

    # --- the screen

    def _look(self):
        self.screen = self.pc.screen()
        for text in self.options.never:
            if any(text in self.screen.text_row(r) for r in range(1, ROWS + 1)):
                raise RunFailed("%r showed on the screen" % text)
        return self.screen

    def _wait_for(self, what, fits, timeout=SCREEN_TIMEOUT, settle=True):
        """Reads the screen until fits(screen) holds, with `settle` on two readings in a row:
        the second gives the program the moment it takes after drawing to get to its key
        read (keys that come sooner are typed ahead). A restart meanwhile is a failure."""
        deadline = time.monotonic() + timeout
        fitted = False
        while True:
            screen = self._look()
            if fits(screen):
                if fitted or not settle:
                    return screen
                fitted = True
            else:
                fitted = False
            if self.pc.restart_time() is not None:
                raise RunFailed("the PC restarted while waiting for %s" % what)
            if time.monotonic() > deadline:
                raise RunFailed("timed out waiting for %s" % what)
            time.sleep(POLL)

    def _expect_screen(self, expected, what):
        try:
            self._wait_for(what, lambda s: s == expected)
        except RunFailed as error:
            found = differences(expected, self.screen)
            raise RunFailed("%s; %s differs from the headless run in %d cells:\n%s"
                            % (error, what, len(found), format_differences(found))) from None

    def _at_prompt(self, prompt):
        row, column, shown = self.pc.cursor()
        text = self.screen.text_row(row)
        return shown and text[:column - 1] == prompt and not text[column - 1:].strip()

    def _expect_prompt(self, prompt):
        self._wait_for("the prompt %s" % prompt, lambda s: self._at_prompt(prompt))

    # --- input

    def _do(self, kind, value):
        pc = self.pc
        if kind == "key":
            pc.key(keys.for_key(value))
            if value == "ENTER":
                self.enter_sent = time.time()
        elif kind == "line":
            for key in keys.for_line(value):
                pc.key(key)
            self.enter_sent = time.time()
        elif kind == "flags":
            for key in keys.for_locks(self.lock_flags, value):
                pc.key(key)
            self.lock_flags = value
        elif kind == "sendkey":
            pc.key(value)
        elif kind == "wait":
            time.sleep(value)
        elif kind == "floppy out":
            pc.take_out_floppy()
        elif kind == "floppy in":
            pc.put_back_floppy()
        # a `screen` of the script was compared at the start of its group

    def _type_line(self, text):
        """Types a line and Enter, and waits until its echo shows: the keys have been taken,
        so a prompt seen next is a new one. A program the line starts may clear the screen
        before the echo is seen: the prompt row no longer holding its prompt says so too."""
        def rows_with_text(screen):
            return sum(text in screen.text_row(r) for r in range(1, ROWS + 1))
        looked = self._look()
        before = rows_with_text(looked)
        written = [r for r in range(1, ROWS + 1) if looked.text_row(r).strip()]
        prompt_row = written[-1] if written else 1
        prompt = looked.text_row(prompt_row).rstrip()

        def taken(screen):
            return rows_with_text(screen) > before or (
                bool(prompt) and not screen.text_row(prompt_row).startswith(prompt))
        self._do("line", text)
        self._wait_for("the echo of %r" % text, taken, settle=False)

    def _type_command(self, line, prompt=BOOT_PROMPT):
        """Types a DOS command line at the prompt, the boot drive's by default."""
        self._expect_prompt(prompt)
        self._type_line(line)

    def _start(self):
        if not self.options.start:  # AUTOEXEC.BAT starts it: the steps wait for its screens
            return
        self._wait_for("DOS to start", lambda s: self._at_prompt(BOOT_PROMPT), BOOT_TIMEOUT)
        settings = sorted(self.scenario.environment.items())
        if self.scenario.sysswap is not None:
            settings.append(("SYSSWAP", self.scenario.sysswap))
        for name, value in settings:
            self._type_command("SET %s=%s" % (name, value))
        self._steps(self.options.before)
        self._type_command(self.options.start, self.options.at)

    def _steps(self, steps):
        for step in steps:
            if step.kind == "expect text":
                self._wait_for("%r on the screen" % step.value, lambda s: any(
                    step.value in s.text_row(r) for r in range(1, ROWS + 1)))
            elif step.kind == "expect screen":
                self._expect_screen(self.record.screens[step.value - 1], "screen %d" % step.value)
            elif step.kind == "expect row":
                self._wait_for("row %d to read %s" % (step.value[0], step.value[2].pattern),
                               lambda s: _row_fits(s, *step.value))
            elif step.kind == "expect prompt":
                self._expect_prompt(step.value)
            elif step.kind == "keep":
                self._keep(step)
            elif step.kind == "line":
                self._type_line(step.value)
            elif step.kind == "cut":
                self._cut(*step.value)
            else:
                self._do(step.kind, step.value)

    def _cut(self, dos_path, pattern):
        image = self.images[dos_path[0]]
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while True:
            content = disks.read_file(image, dos_path)
            if content is not None and pattern.fullmatch(content.decode("latin-1")):
                break
            if time.monotonic() > deadline:
                self._look()
                raise RunFailed("%s never matched %s (it holds %r)"
                                % (dos_path, pattern.pattern, content))
        self.pc.power_cut()
        for letter, path in self.images.items():  # kept for a failure's report
            disks.get_tree(path, os.path.join(self.workdir, "at-the-cut", letter))
        self.pc.power_on()

    def _keep(self, step):
        kept = self._look()
        deadline = time.monotonic() + step.value
        while time.monotonic() < deadline:
            time.sleep(POLL)
            if self._look() != kept:
                found = differences(kept, self.screen)
                raise RunFailed("the screen changed during %r:\n%s"
                                % (step.text, format_differences(found)))
            if self.pc.restart_time() is not None:
                raise RunFailed("the PC restarted during %r" % step.text)

    # --- the end

    def _finish(self):
        end = self.scenario.end
        final = self.record.final_screen if self.record else None
        if end.startswith("restart"):
            self._restart(end, final)
        elif end.startswith("exit"):
            self._wait_for("the exit to the prompt %s" % self.options.prompt,
                           lambda s: self._at_prompt(self.options.prompt)
                           and (final is None or self._exit_screen_fits(final)))
        elif final is not None:
            self._expect_screen(final, "the final screen")

    def _exit_screen_fits(self, final):
        """Back at DOS: the final screen of the headless run, but for the prompt's row."""
        row = self.pc.cursor()[0]
        return not differences(final, self.screen, [r for r in range(1, ROWS + 1) if r != row])

    def _restart(self, end, final):
        deadline = time.monotonic() + RESTART_TIMEOUT
        while True:
            restarted = self.pc.restart_time()
            if restarted is not None:
                break
            if time.monotonic() > deadline:
                self._look()
                raise RunFailed("the PC did not restart")
            time.sleep(POLL)
        if self.enter_sent is not None:
            self.enter_to_restart = restarted - self.enter_sent
        screen = self._look()  # the PC is paused: the screen of the moment of the restart
        if final is not None and screen != final:
            found = differences(final, screen)
            self.failures.append("FreeDOS: the screen at the restart differs from the headless "
                                 "run's final screen in %d cells:\n%s"
                                 % (len(found), format_differences(found)))
        flag = self.pc.reset_flag()
        wanted = WARM if end == "restart warm" else COLD
        if flag != wanted:
            self.failures.append("FreeDOS: the reset flag word read %04Xh at the restart, "
                                 "expected %04Xh (%s)" % (flag, wanted, end))
        found = self.pc.boot_again()
        if found is not None and found != wanted:
            self.failures.append("FreeDOS: gdb read %04Xh at 0000:0472 at the processor's reset, "
                                 "expected %04Xh" % (found, wanted))


def _row_fits(screen, row, attribute, pattern):
    text = screen.text_row(row).rstrip()
    if not pattern.fullmatch(text):
        return False
    start = screen.index(row, 1)
    return all(a == attribute for a in screen.attrs[start:start + len(text)])
